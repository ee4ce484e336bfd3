// The host's parameter dimensions.
#include "host/reference.h"

namespace {

constexpr float kPercentPerUnit = 100.0f;

class PercentDimension final : public ParamDimension {
 public:
  const char* DimensionName() const override { return "Percent"; }
  // Stored values are fractions of one: 0.25 is displayed as 25.
  float ToDisplay(float value) const override { return value * kPercentPerUnit; }
};

PercentDimension thePercentDimension;

}  // namespace

ParamDimension::~ParamDimension() = default;

// Users hold the base class pointer; the concrete class stays private to these definitions.
ParamDimension* stdPercentDim = &thePercentDimension;
