/*
 * Computes a three-point arc and asks the device which render-target formats it supports. The
 * alpha query builds on the plain one: it takes the supported names, keeps those with an "A" and
 * turns them back into enum values by comparing text.
 */
#include "common/game_utilities.h"

#include "platform/core/log.h"

namespace Lumo::Common::Utilities {

std::array<engine::Vector3, 3> GameUtilities::ParabolicPath(engine::Vector3 _source,
                                                            engine::Vector3 _destination,
                                                            bool _fromRight) {
  engine::Vector3 middle = FindMidPoint(_source, _destination);
  // The offset adds to the midpoint's own z: ends at z 0 and 2 give 1, then 11 or -9.
  middle.z += _fromRight ? 10.0f : -10.0f;
  return {_source, middle, _destination};
}

std::vector<std::string> GameUtilities::SupportedRenderTextures() {
  const auto& all = engine::AllRenderTextureFormats();
  std::vector<std::string> names;
  // The test comes before the decrement, so the unsigned index stops cleanly at 0 and an empty
  // list is never entered.
  for (size_t i = all.size(); i-- > 0;) {
    const bool supported = engine::SupportsRenderTextureFormat(all[i]);
    if (!supported) continue;
    const std::string name(engine::ToString(all[i]));
    engine::Debug::Log("SupportedRenderTextures-i: " + std::to_string(i) + "   " + name + ": " +
                       (supported ? "True" : "False"));
    names.push_back(name);
  }
  return names;
}

std::vector<engine::RenderTextureFormat> GameUtilities::SupportedAlphaRenderTexturesWith() {
  const std::vector<std::string> supported = SupportedRenderTextures();
  const auto& all = engine::AllRenderTextureFormats();
  std::vector<engine::RenderTextureFormat> out;
  // Walking the reversed list backwards puts the result in declaration order again.
  for (size_t i = supported.size(); i-- > 0;) {
    const std::string& name = supported[i];
    if (name.find('A') == std::string::npos) continue;
    engine::Debug::Log("SupportedAlphaRenderTexturesWith-i: " + std::to_string(i) + "   " + name);
    for (auto format : all) {
      if (engine::ToString(format) == name) out.push_back(format);
    }
  }
  return out;
}

}  // namespace Lumo::Common::Utilities
