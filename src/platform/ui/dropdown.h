#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/texture.h"
#include "platform/ui/event.h"
#include "platform/ui/selectable.h"

namespace engine::ui {

class Text;
class Image;

// A choice from a list of options, each with a text and/or a picture. A tap opens the list over
// everything else; a tap on an option picks it, a tap outside closes the list. `onValueChanged`
// reports the index picked when it differs from the current one. From the keyboard, Enter or Space
// opens the list, Up and Down move its outlined row, Enter or Space picks that row and Escape
// closes the list; while it is closed Up and Down step through the options.
class Dropdown : public Selectable {
 public:
  struct OptionData {
    std::string text;
    render::Sprite image;
  };

  Event<int> onValueChanged;

  int value() const { return value_; }
  // Clamped to the options (0 when there are none).
  void SetValue(int _index);
  void SetValueWithoutNotify(int _index);

  const std::vector<OptionData>& options() const { return options_; }
  void AddOptions(const std::vector<std::string>& _texts);
  void AddOptions(const std::vector<render::Sprite>& _images);
  void AddOptions(const std::vector<OptionData>& _options);
  void ClearOptions();
  // Shows the current option in the caption (after the options were changed).
  void RefreshShownValue();

  // The label and picture that show the chosen option (either may be absent).
  void SetCaptionText(Text* _text) { captionText_ = _text; }
  void SetCaptionImage(Image* _image) { captionImage_ = _image; }
  Text* captionText() const { return captionText_.get(); }
  Image* captionImage() const { return captionImage_.get(); }
  // Height of one row of the open list, in canvas units.
  void SetRowHeight(float _height) { rowHeight_ = _height; }
  // The open list shows at most this many rows (0: as many as the canvas has room for) and
  // scrolls through the rest.
  void SetMaxVisibleRows(int _rows) { maxVisibleRows_ = _rows > 0 ? _rows : 0; }
  void SetListColors(Color _background, Color _text) {
    listBackground_ = _background;
    listText_ = _text;
  }

  bool isExpanded() const { return list_ != nullptr; }
  void Show();
  void Hide();
  // The open list's scrolling viewport (null while closed); its rows are "Content/Item 0", ...
  // (the whole list, with the blocker that closes it, is "Dropdown List" on the canvas).
  GameObject* listObject() const { return list_ ? viewport_.get() : nullptr; }
  // The row the keyboard has reached in the open list (the chosen option when it opened).
  int highlighted() const { return highlight_; }

  bool FocusOnPress() const override { return IsInteractable(); }
  void OnPointerClick(PointerEventData&) override;
  bool OnKey(const KeyEventData& _key) override;

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Set(int _index, bool _notify);
  int Clamp(int _index) const;
  // Outlines the highlighted row of the open list and scrolls it into view.
  void ShowHighlight();

  std::vector<OptionData> options_;
  int value_ = 0;
  int highlight_ = 0;
  Ref<Text> captionText_;
  Ref<Image> captionImage_;
  Ref<GameObject> list_;
  Ref<GameObject> viewport_;
  float rowHeight_ = 120;
  int maxVisibleRows_ = 0;
  Color listBackground_{1, 1, 1, 1};
  Color listText_{0.14f, 0.15f, 0.17f, 1};
};

}  // namespace engine::ui
