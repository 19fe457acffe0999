#pragma once

#include <optional>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/types.h"

namespace engine::render {
class Renderer;
}

namespace engine::ui {

// Something the canvas draws for its object: a colour, a hit area for the pointer, and an alpha
// multiplier that cross-fades run on (kept apart from the colour, so a fade never loses it).
class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void SetColor(Color _value);
  // Whether the pointer can hit this graphic (off for decorations over buttons).
  virtual bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool _value) { raycastTarget_ = _value; }

  // The fade multiplier (1 = as coloured). CrossFadeAlpha moves it to `alpha` over `duration`
  // seconds of scaled time, or of real time with `ignoreTimeScale`; 0 seconds sets it at once.
  float fadeAlpha() const { return fadeAlpha_; }
  void SetFadeAlpha(float _alpha);
  void CrossFadeAlpha(float _alpha, float _duration, bool _ignoreTimeScale);
  bool isFading() const;

  // The state colour of the widget the graphic belongs to (pressed, disabled), multiplied in.
  Color stateTint() const { return stateTint_; }
  void SetStateTint(Color _tint);
  // A colour that replaces the graphic's own while its widget's state asks (a disabled button's
  // grey label: a tint can only darken).
  const std::optional<Color>& stateColor() const { return stateColor_; }
  void SetStateColor(std::optional<Color> _color);

  // Draws into `area` (canvas units). The canvas has pushed the alpha groups and clips above.
  virtual void Draw(render::Renderer& _renderer, const Rect& _area) = 0;
  // The drawn colour with the fade multiplier applied.
  Color drawColor() const {
    if (stateColor_)
      return {stateColor_->r, stateColor_->g, stateColor_->b, stateColor_->a * fadeAlpha_};
    return {color_.r * stateTint_.r, color_.g * stateTint_.g, color_.b * stateTint_.b,
            color_.a * stateTint_.a * fadeAlpha_};
  }

  // Tells the canvas this graphic looks different now.
  static void SetDirty();
  // Bumped by every visual change of any graphic; the canvas redraws when it moves.
  static unsigned VisualVersion();

 protected:
  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }

 private:
  Color color_{1, 1, 1, 1};
  Color stateTint_{1, 1, 1, 1};
  std::optional<Color> stateColor_;
  float fadeAlpha_ = 1;
  bool raycastTarget_ = true;
};

}  // namespace engine::ui
