#include "screens/shared/browser_link.h"

#include "platform/services/url_opener.h"

namespace Game::Common {

void BrowserLink::Awake() {
  if (!textMeshPro) textMeshPro = GetComponent<engine::ui::RichText>();
  if (!textMeshPro) return;
  // The label finds the link under the pointer itself; with no link there it raises nothing.
  textMeshPro->linkClicked.AddListener(this, [](const std::string& _id) {
    if (!_id.empty()) engine::UrlOpener::Open(_id);
  });
}

void BrowserLink::OnPointerClick(engine::Vector2 _canvasPoint) {
  if (!textMeshPro) return;
  const std::string id = textMeshPro->LinkAt(_canvasPoint);
  if (!id.empty()) engine::UrlOpener::Open(id);
}

}  // namespace Game::Common
