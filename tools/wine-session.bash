# Sourced by the Windows scripts: a Wine session for the programs of a Windows build.
#   wine_session_start BUILD_DIR WIDTHxHEIGHT
# The Wine prefix lives in BUILD_DIR/wine-prefix (made on first use). One wineserver is kept
# alive for the whole session so that every program starts in a fraction of a second, and one
# Xvfb display of the given size serves the programs that open windows; both are stopped when
# the script exits.

export WINEDEBUG=-all
# No Mono or Gecko installer dialogs when the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="

wine_session_xvfb_pid=""
wine_session_stop() {
  wineserver -k 2>/dev/null || true
  if [ -n "$wine_session_xvfb_pid" ]; then kill "$wine_session_xvfb_pid" 2>/dev/null || true; fi
}

wine_session_start() {
  export WINEPREFIX="$1/wine-prefix"
  trap wine_session_stop EXIT
  # A display of its own: Xvfb picks a free number and writes it to the descriptor.
  local display_fd display
  exec {display_fd}< <(Xvfb -displayfd 1 -screen 0 "${2}x24" -nolisten tcp 2>/dev/null &
    echo "pid $!"
    wait)
  read -r _ wine_session_xvfb_pid <&"$display_fd"
  read -r display <&"$display_fd"
  export DISPLAY=":$display"
  mkdir -p "$WINEPREFIX"
  # Fails only when a server for this prefix runs already, which then serves the session.
  wineserver -p 2>/dev/null || true
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine: making the prefix $WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    # Windows that no window manager manages: without one, Wine would wait for each window it
    # hides to be withdrawn, two seconds per message box.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  fi
}
