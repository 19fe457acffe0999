#pragma once

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine::ui {
class Image;
}

namespace Lumo::Common::Extensions {

// Shows the image's object opaque white, fades its colour's alpha to `alpha` over `duration`
// seconds of scaled time (a routine on `component`), then hides the object and calls `action`.
engine::RoutineHandle CrossFadeAlphaWithCallBack(engine::Component* _component,
                                                 engine::ui::Image* _image, float _alpha,
                                                 float _duration,
                                                 std::function<void()> _action = nullptr);

// Fades an object's drawable in (showing it first) or out (hiding it at the end) in steps of 0.05
// alpha every 0.05 seconds, on a routine named "AlphaFade" of a component of the object; a new
// call stops the fade before it.
void SetActiveAnimated(engine::GameObject* _object, bool _yesNo);

// "RGBA(1.000, 0.500, 0.000, 1.000)", the text a colour is logged as.
std::string ColorText(const engine::Color& _color);

}  // namespace Lumo::Common::Extensions
