/*
 * Turns script text into one flat list of tokens. Process strips the comments of a whole file,
 * splits it into lines and handles them in order: a line starting with # goes to Directive,
 * another is lexed and macro-expanded into out if the current conditional branch is kept. Include
 * calls Process again for a header, so macros and out are shared by the script and its headers,
 * while the stack of conditionals belongs to one file. A macro affects only what comes after its
 * #define. Take moves the tokens out, so it comes after Process.
 */
#include "minihost/tools/rc/preprocessor.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

#include "minihost/tools/rc/compile_error.h"
#include "minihost/tools/rc/line_lexer.h"
#include "minihost/tools/rc/standard_constants.h"

namespace minihost::rc {
namespace {

// Deep enough for any real header tree; stops a header that includes itself without a guard.
constexpr int kMaxIncludeDepth = 32;

// Replaces comments with blanks, keeping every line break so that line numbers stay right.
// Quoted texts are copied as they are: a // or /* inside quotes is text.
std::string StripComments(const std::string& text, const std::string& fileName) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  int line = 1;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') ++line;
    if (c == '"') {
      out += text[i++];
      while (i < text.size() && text[i] != '"' && text[i] != '\n') {
        // Copies the backslash here and the character after it below, so that \" does not end the
        // text; the lexer reads it the same way.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] != '\n') out += text[i++];
        out += text[i++];
      }
      if (i < text.size() && text[i] == '"') out += text[i++];
      continue;  // a text cut off by the line end is reported by the lexer
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const int startLine = line;
      // The opening pair is passed before the search, so its star cannot serve as the closing one
      // too. The blank keeps the names on both sides of the comment apart.
      i += 2;
      out += ' ';
      while (i < text.size() && !(text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/')) {
        if (text[i] == '\n') {
          out += '\n';
          ++line;
        }
        ++i;
      }
      if (i >= text.size()) {
        throw CompileError({fileName, startLine}, "comment without its closing */");
      }
      i += 2;
      continue;
    }
    out += text[i++];
  }
  return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) {
    // Files are read in binary, so a Windows line end leaves a \r here; it would hide the
    // backslash at the end of a continued directive line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Splits the leading name off text; the rest keeps its leading blanks.
std::string_view TakeName(std::string_view& text) {
  size_t length = 0;
  while (length < text.size() && IsNameChar(text[length])) ++length;
  std::string_view name = text.substr(0, length);
  text.remove_prefix(length);
  return name;
}

std::string ReadFile(const std::filesystem::path& path, const SourceLocation& requestedAt,
                     const std::string& what) {
  std::error_code ec;
  // With ec the call answers false instead of throwing, so a missing path or a folder becomes a
  // CompileError at the place that asked for it.
  if (!std::filesystem::is_regular_file(path, ec)) {
    throw CompileError(requestedAt, "cannot open " + what + " '" + path.string() + "'");
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  if (!in.good() && !in.eof()) {
    throw CompileError(requestedAt, "cannot read " + what + " '" + path.string() + "'");
  }
  std::string text = content.str();
  constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
  if (text.starts_with(kUtf8Mark)) text.erase(0, kUtf8Mark.size());
  return text;
}

// One open #ifdef / #ifndef and where it is.
struct Conditional {
  bool active;        // the lines of the current branch are kept
  bool parentActive;  // the lines around the conditional are kept
  bool taken;         // a branch has been chosen already
  bool sawElse;
  SourceLocation where;
};

class Preprocessor {
 public:
  Preprocessor() {
    // The predefined constants are ordinary macros: #ifdef finds them, and a script can #undef or
    // redefine them. Their tokens need no location, as Expand sets it.
    for (const NamedConstant& constant : StandardConstants()) {
      Token value{TokenKind::kNumber, std::to_string(constant.value), constant.value, {}};
      macros[std::string(constant.name)] = {value};
    }
  }

  void Process(const std::string& text, const std::string& fileName,
               const std::filesystem::path& dir, int depth) {
    const std::vector<std::string> lines = SplitLines(StripComments(text, fileName));
    // Local to this call: a conditional must close in the file that opens it, and a header cannot
    // end one of its includer.
    std::vector<Conditional> conditionals;
    for (size_t i = 0; i < lines.size(); ++i) {
      const SourceLocation where{fileName, static_cast<int>(i) + 1};
      const bool active = conditionals.empty() || conditionals.back().active;
      std::string_view trimmed = Trim(lines[i]);
      if (!trimmed.starts_with('#')) {
        if (active) ExpandLine(trimmed, where);
        continue;
      }
      std::string directive(trimmed.substr(1));
      // Joins continued lines before the directive is read. Advancing i here keeps later line
      // numbers right, while where stays on the first line.
      while (!directive.empty() && directive.back() == '\\' && i + 1 < lines.size()) {
        directive.pop_back();
        directive += lines[++i];
      }
      Directive(directive, where, dir, depth, active, conditionals);
    }
    if (!conditionals.empty()) {
      throw CompileError(conditionals.back().where, "conditional without its #endif");
    }
  }

  std::vector<Token> Take() { return std::move(out); }

 private:
  void Directive(std::string_view text, const SourceLocation& where,
                 const std::filesystem::path& dir, int depth, bool active,
                 std::vector<Conditional>& conditionals) {
    text = Trim(text);
    const std::string name(TakeName(text));
    text = Trim(text);
    // Conditional directives come before the test of active, because they must be followed through
    // skipped lines too, to match each #endif with its opening.
    if (name == "ifdef" || name == "ifndef") {
      const bool defined = macros.count(RequireName(text, where, name)) != 0;
      const bool keep = active && (name == "ifdef" ? defined : !defined);
      // Under skipped lines taken starts as true, so no later branch opens. Under kept lines,
      // #ifdef of an undefined name pushes active false and taken false, and #else then turns
      // active to true.
      conditionals.push_back({keep, active, keep || !active, false, where});
    } else if (name == "if") {
      if (active) throw CompileError(where, "#if is not supported; use #ifdef or #ifndef");
      // Nothing is evaluated; the entry is there so that the #endif of a skipped #if does not
      // close the conditional around it.
      conditionals.push_back({false, false, true, false, where});
    } else if (name == "elif") {
      Conditional& open = Innermost(conditionals, where, name);
      // The condition matters only if no earlier branch was chosen; otherwise this branch is
      // skipped whatever it says.
      if (open.parentActive && !open.taken) {
        throw CompileError(where, "#elif is not supported; use #ifdef or #ifndef");
      }
      open.active = false;
    } else if (name == "else") {
      Conditional& open = Innermost(conditionals, where, name);
      if (open.sawElse) throw CompileError(where, "#else after #else");
      open.active = open.parentActive && !open.taken;
      open.taken = true;
      open.sawElse = true;
    } else if (name == "endif") {
      // Called for its check alone: pop_back on an empty vector is undefined behaviour.
      Innermost(conditionals, where, name);
      conditionals.pop_back();
    } else if (!active) {
      // Skipped lines may hold anything.
    } else if (name == "include") {
      Include(text, where, dir, depth);
    } else if (name == "define") {
      Define(text, where);
    } else if (name == "undef") {
      macros.erase(RequireName(text, where, name));
    } else if (name == "pragma" || name.empty()) {
      // Pragmas concern code pages and the like; an empty directive does nothing.
    } else if (name == "error") {
      throw CompileError(where, "#error " + std::string(text));
    } else {
      throw CompileError(where, "unknown directive '#" + name + "'");
    }
  }

  static Conditional& Innermost(std::vector<Conditional>& conditionals, const SourceLocation& where,
                                const std::string& name) {
    if (conditionals.empty()) {
      throw CompileError(where, "#" + name + " without #ifdef or #ifndef");
    }
    return conditionals.back();
  }

  static std::string RequireName(std::string_view text, const SourceLocation& where,
                                 const std::string& directive) {
    std::string_view rest = text;
    const std::string name(TakeName(rest));
    if (name.empty() || !Trim(rest).empty()) {
      throw CompileError(where, "#" + directive + " needs one name");
    }
    return name;
  }

  void Include(std::string_view text, const SourceLocation& where,
               const std::filesystem::path& dir, int depth) {
    if (text.starts_with('<') && text.ends_with('>')) return;  // a system header
    if (text.size() < 2 || !text.starts_with('"') || !text.ends_with('"')) {
      throw CompileError(where, "#include needs a file name in quotes or angle brackets");
    }
    // The script itself has depth 0, so includes reach depth 31 at most.
    if (depth + 1 >= kMaxIncludeDepth) throw CompileError(where, "includes nest too deeply");
    const std::filesystem::path path = dir / std::string(text.substr(1, text.size() - 2));
    const std::string content = ReadFile(path, where, "include file");
    // The header's own folder becomes dir, so its includes are looked up beside it and not beside
    // the script.
    Process(content, path.string(), path.parent_path(), depth + 1);
  }

  void Define(std::string_view text, const SourceLocation& where) {
    const std::string name(TakeName(text));
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) {
      throw CompileError(where, "#define needs a name");
    }
    // TakeName leaves blanks in place, which tells NAME(x), a macro with parameters, from NAME
    // (1), whose replacement is in parentheses.
    if (text.starts_with('(')) {
      throw CompileError(where, "macros with parameters are not supported ('" + name + "')");
    }
    std::vector<Token> replacement;
    LexLine(text, where, replacement);
    // Stored unexpanded: names in the replacement are looked up when the macro is used, so they
    // may be defined later. An empty replacement makes the name vanish from the output.
    macros[name] = std::move(replacement);
  }

  void ExpandLine(std::string_view line, const SourceLocation& where) {
    std::vector<Token> tokens;
    LexLine(line, where, tokens);
    std::vector<std::string> expanding;
    for (const Token& token : tokens) Expand(token, where, expanding);
  }

  // A macro does not expand inside its own replacement, as in C.
  void Expand(const Token& token, const SourceLocation& where,
              std::vector<std::string>& expanding) {
    if (token.kind == TokenKind::kIdentifier) {
      const auto macro = macros.find(token.text);
      if (macro != macros.end() &&
          std::find(expanding.begin(), expanding.end(), token.text) == expanding.end()) {
        // Lists the macros being replaced right now, outermost first. With A defined as A | 1, the
        // inner A is already listed and goes out as a plain identifier; the pop lets a later A
        // expand again.
        expanding.push_back(token.text);
        for (const Token& part : macro->second) Expand(part, where, expanding);
        expanding.pop_back();
        return;
      }
    }
    Token placed = token;
    // A replacement token carries the line of its #define; messages are to point to the line that
    // uses the macro.
    placed.location = where;
    out.push_back(std::move(placed));
  }

  std::map<std::string, std::vector<Token>> macros;
  std::vector<Token> out;
};

}  // namespace

std::vector<Token> PreprocessFile(const std::filesystem::path& path) {
  const std::string text = ReadFile(path, {path.string(), 0}, "script");
  return PreprocessText(text, path.string(), path.parent_path());
}

std::vector<Token> PreprocessText(const std::string& text, const std::string& fileName,
                                  const std::filesystem::path& includeDir) {
  Preprocessor preprocessor;
  preprocessor.Process(text, fileName, includeDir, 0);
  return preprocessor.Take();
}

}  // namespace minihost::rc
