/*
 * Shows the chosen option in a caption and builds its list anew each time it opens. Clicks and
 * keys lead to Show, Hide or Set; Set clamps the index, updates the caption and then tells
 * listeners. Show hangs the rows under a full-size blocker, recording it in list_ and the panel in
 * viewport_, and Hide destroys that whole tree. While the list is open, arrow keys move highlight_
 * alone, and Enter or Space turns it into the value.
 */
#include "platform/ui/dropdown.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"

namespace engine::ui {

int Dropdown::Clamp(int _index) const {
  // With no options the upper bound would be -1, below the lower one, which std::clamp does not
  // allow. The 0 returned then names no option, so RefreshShownValue checks for an empty list
  // itself.
  if (options_.empty()) return 0;
  return std::clamp(_index, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::Set(int _index, bool _notify) {
  _index = Clamp(_index);
  // Compared after clamping: asking for index 9 of four options gives 3, and raises no event if 3
  // was already chosen.
  const bool changed = _index != value_;
  value_ = _index;
  RefreshShownValue();
  if (changed && _notify) onValueChanged.Invoke(value_);
}

void Dropdown::SetValue(int _index) {
  Set(_index, true);
}
void Dropdown::SetValueWithoutNotify(int _index) {
  Set(_index, false);
}

void Dropdown::AddOptions(const std::vector<std::string>& _texts) {
  for (const auto& t : _texts) options_.push_back({t, {}});
  RefreshShownValue();
}
void Dropdown::AddOptions(const std::vector<render::Sprite>& _images) {
  for (const auto& s : _images) options_.push_back({{}, s});
  RefreshShownValue();
}
void Dropdown::AddOptions(const std::vector<OptionData>& _options) {
  options_.insert(options_.end(), _options.begin(), _options.end());
  RefreshShownValue();
}
void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  const OptionData* shown =
      options_.empty() ? nullptr : &options_[static_cast<size_t>(Clamp(value_))];
  if (Text* t = captionText_.get()) t->SetText(shown ? shown->text : std::string());
  if (Image* i = captionImage_.get()) {
    i->SetSprite(shown ? shown->image : render::Sprite{});
    // An Image without a sprite still paints its colour, so it is turned off for an option with no
    // picture.
    i->SetEnabled(shown && shown->image);
  }
  Graphic::SetDirty();
}

void Dropdown::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  if (isExpanded())
    Hide();
  else
    Show();
}

bool Dropdown::OnKey(const KeyEventData& _key) {
  if (!IsInteractable()) return false;
  switch (_key.key) {
    case Key::Up:
    case Key::Down: {
      const int step = _key.key == Key::Up ? -1 : 1;
      if (!isExpanded()) {
        // With the list closed the arrows change the value at once. The clamp stops them at either
        // end, and the key counts as used even then.
        SetValue(value_ + step);
      } else {
        highlight_ = Clamp(highlight_ + step);
        ShowHighlight();
      }
      return true;
    }
    case Key::Enter:
    case Key::Space:
      if (!isExpanded()) {
        Show();
      } else {
        SetValue(highlight_);
        Hide();
      }
      return true;
    case Key::Escape:
      // Leaves the key unused when closed, so Escape can go on to CanvasSystem's escapePressed.
      if (!isExpanded()) return false;
      Hide();
      return true;
    default:
      return false;
  }
}

void Dropdown::Show() {
  if (isExpanded() || options_.empty()) return;
  // The list lives at the top of the canvas so nothing covers it; a blocker behind it closes it.
  Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
  GameObject* root = canvas ? canvas->gameObject() : gameObject();
  GameObject* blocker = GameObject::Create("Dropdown List", root);
  blocker->rect().Stretch();
  auto* shade = blocker->AddComponent<Image>();
  shade->SetColor({0, 0, 0, 0.001f});
  auto* close = blocker->AddComponent<Button>();
  close->SetTargetGraphic(nullptr);
  close->onClick.AddListener(this, [this] { Hide(); });

  const Rect own = gameObject()->rect().WorldRect();
  const Vector2 origin = root->rect().WorldToLocal({own.x, own.yMax()});
  // origin is in the root's local space, while Place below measures from the root's top left
  // corner, which is why rootRect.x and rootRect.y are subtracted.
  const Rect rootRect = root->rect().rect();
  const float full = rowHeight_ * static_cast<float>(options_.size());
  // Open downwards when it fits, else upwards; a long list scrolls inside what room there is.
  const float below = rootRect.yMax() - origin.y;
  const float above = origin.y - own.height - rootRect.y;
  // Upwards only when the list is too tall for the space below and there is more above. With ten
  // rows of 80 and no row limit, a 100 high dropdown ending at 600 in a root of 1000 has 400 below
  // and 500 above: it opens upwards, 500 - 16 = 484 high, with its top at 600 - 100 - 484 = 16.
  const bool down = full <= below || below >= above;
  const float room = std::max(rowHeight_, (down ? below : above) - 16);
  float height = std::min(full, room);
  if (maxVisibleRows_ > 0)
    height = std::min(height, rowHeight_ * static_cast<float>(maxVisibleRows_));
  const float top = down ? origin.y - rootRect.y : origin.y - own.height - height - rootRect.y;

  GameObject* panel = GameObject::Create("Viewport", blocker);
  panel->rect().Place({0, 0}, {0, 0}, {origin.x - rootRect.x, top}, {own.width, height});
  auto* bg = panel->AddComponent<Image>();
  bg->SetColor(listBackground_);
  bg->SetCornerRadius(16);
  panel->AddComponent<RectMask>();
  auto* scroll = panel->AddComponent<ScrollRect>();
  GameObject* content = GameObject::Create("Content", panel);
  content->rect().Place({0, 0}, {0, 0}, {0, 0}, {own.width, full});
  scroll->SetContent(content);
  for (size_t i = 0; i < options_.size(); ++i) {
    GameObject* row = GameObject::Create("Item " + std::to_string(i), content);
    row->rect().Place({0, 0}, {0, 0}, {0, rowHeight_ * static_cast<float>(i)},
                      {own.width, rowHeight_});
    auto* rowBg = row->AddComponent<Image>();
    rowBg->SetColor(static_cast<int>(i) == value_ ? Color{0.93f, 0.92f, 0.90f, 1}
                                                  : Color{1, 1, 1, 0});
    auto* button = row->AddComponent<Button>();
    const int index = static_cast<int>(i);
    button->onClick.AddListener(this, [this, index] {
      SetValue(index);
      Hide();
    });
    // The keyboard's row: an outline in the focus ring's colour, shown by ShowHighlight.
    GameObject* focus = GameObject::Create("Focus", row);
    focus->rect().Stretch(4, 4, 4, 4);
    auto* ring = focus->AddComponent<Image>();
    const CanvasSystem* system = CanvasSystem::Current();
    ring->SetColor(system ? system->focusRing().color : Color{0.25f, 0.44f, 0.85f, 1});
    // At least 2 thick, or a focus ring set to 0 would leave the keyboard's row unmarked.
    ring->SetOutlineThickness(system ? std::max(2.0f, system->focusRing().thickness) : 6);
    ring->SetCornerRadius(12);
    ring->SetRaycastTarget(false);
    focus->SetActive(false);
    float textLeft = 32;
    if (options_[i].image) {
      GameObject* pic = GameObject::Create("Image", row);
      const float side = rowHeight_ - 24;
      pic->rect().Place({0, 0.5f}, {0, 0.5f}, {24, 0}, {side, side});
      auto* image = pic->AddComponent<Image>();
      image->SetSprite(options_[i].image);
      image->SetPreserveAspect(true);
      image->SetRaycastTarget(false);
      textLeft = 24 + side + 24;
    }
    if (!options_[i].text.empty()) {
      GameObject* label = GameObject::Create("Text", row);
      label->rect().Stretch(textLeft, 0, 24, 0);
      auto* text = label->AddComponent<Text>();
      text->SetText(options_[i].text);
      text->SetColor(listText_);
      text->SetAlignment(TextAnchor::MiddleLeft);
      text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
      text->SetEllipsis(true);
    }
  }
  // The chosen option in view, as near the middle as the list allows.
  if (full > height) {
    // Twenty rows of 80 in a 400 high panel with option 10 chosen: 80 * 10.5 - 200 = 640, over
    // 1600 - 400 = 1200, about 0.53. For option 0 the result is negative and the clamp gives the
    // top.
    const float centre = rowHeight_ * (static_cast<float>(value_) + 0.5f) - height / 2;
    scroll->SetVerticalNormalizedPosition(std::clamp(centre / (full - height), 0.0f, 1.0f));
  }
  list_ = blocker;
  viewport_ = panel;
  highlight_ = value_;
  // Opened from the keyboard, the list shows where Up and Down start.
  if (const CanvasSystem* system = CanvasSystem::Current(); system && system->focused() == this)
    ShowHighlight();
}

void Dropdown::ShowHighlight() {
  GameObject* viewport = viewport_.get();
  GameObject* content = viewport ? viewport->FindChild("Content") : nullptr;
  if (!content) return;
  // Child i is option i, as Show adds the rows in option order.
  for (size_t i = 0; i < content->childCount(); ++i)
    if (GameObject* focus = content->GetChild(i)->FindChild("Focus"))
      focus->SetActive(static_cast<int>(i) == highlight_);
  auto* scroll = viewport->GetComponent<ScrollRect>();
  const float height = viewport->rect().rect().height;
  const float full = rowHeight_ * static_cast<float>(options_.size());
  if (!scroll || full <= height) return;
  // Only as far as needed to show the whole row.
  const float top = rowHeight_ * static_cast<float>(highlight_);
  const float shown = scroll->verticalNormalizedPosition() * (full - height);
  float next = shown;
  if (top < shown) next = top;
  // With 80 high rows, a 400 high view scrolled to 0 and row 5 highlighted, the row ends at 480,
  // so the view moves down by 80 and the row sits at its bottom edge.
  if (top + rowHeight_ > shown + height) next = top + rowHeight_ - height;
  scroll->SetVerticalNormalizedPosition(std::clamp(next / (full - height), 0.0f, 1.0f));
}

void Dropdown::Hide() {
  if (GameObject* list = list_.get()) GameObject::Destroy(list);
  list_ = nullptr;
  Graphic::SetDirty();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  // Under a canvas the list hangs from the canvas's object, not from this one, so disabling the
  // dropdown alone would leave the list and its blocker on screen.
  Hide();
}

void Dropdown::OnDestroy() {
  Hide();
}

}  // namespace engine::ui
