#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine::ui {

// The root of a tree of widgets. Put it on a root object: it sizes that object to the logical
// canvas (1080x1920 by default). Canvases draw in order of `sortingOrder`, then of creation.
class Canvas : public Component {
 public:
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int _value);
  Vector2 referenceSize() const { return referenceSize_; }
  void SetReferenceSize(Vector2 _size);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int sortingOrder_ = 0;
  Vector2 referenceSize_{1080, 1920};
};

// The canvas's pointer-input raycaster. Switched off, no pointer, key or text event reaches any
// widget of its canvas (the screens switch it off while windows animate).
class GraphicRaycaster : public Component {};

// Opacity and input of an object and all its children. Alpha groups nest by multiplying.
class CanvasGroup : public Component {
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float _value);
  bool interactable() const { return interactable_; }
  void SetInteractable(bool _value) { interactable_ = _value; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool _value) { blocksRaycasts_ = _value; }

  // Whether the groups above `object` (and its own) let its widgets react.
  static bool GroupsAllowInteraction(const GameObject* _object);

 protected:
  // Its alpha applies only while it is enabled: switching it on or off changes the picture.
  void OnEnable() override;
  void OnDisable() override;

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
};

// Clips the drawing and the pointer hits of its children to its own rectangle.
class RectMask : public Component {
 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine::ui
