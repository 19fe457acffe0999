#include "screens/shared/browser_link.h"

#include "platform/services/url_opener.h"

namespace Game::Common {

void BrowserLink::Awake() {
  if (!textMeshPro) textMeshPro = GetComponent<engine::ui::RichText>();
  if (!textMeshPro) return;
  // The label finds the link under the pointer itself; with no link there it raises nothing.
  textMeshPro->linkClicked.AddListener(this, [this](const std::string& _id) { OpenLink(_id); });
}

void BrowserLink::OnPointerClick(engine::Vector2 _canvasPoint) {
  if (!textMeshPro) return;
  OpenLink(textMeshPro->LinkAt(_canvasPoint));
}

void BrowserLink::OpenLink(const std::string& _id) {
  if (_id.empty()) return;
  // The failure may come back after the label is gone (the handler ends later): test it first.
  engine::Ref<BrowserLink> self(this);
  engine::UrlOpener::Open(_id, [self, _id] {
    if (BrowserLink* link = self.get(); link && link->onOpenFailed) link->onOpenFailed(_id);
  });
}

}  // namespace Game::Common
