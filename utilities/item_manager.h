#pragma once
// Unlock progress of named items. Each item's progress is a percentage kept in the key-value
// store under the item's name; an item stored at exactly 100 is unlocked.
//
//   int id = ORLAMO::ItemManager::OnItemUnlocked.subscribe([](const ORLAMO::Item& item) { ... });
//   ORLAMO::ItemManager::Instance()->UnlockItem("Skate", 50);   // stored 0 -> 50, display animates
//   ORLAMO::ItemManager::OnItemUnlocked.unsubscribe(id);
//
// UnlockItem adds the progress and animates a display from the old to the new percentage over
// one second; a display that reaches its maximum shows the title, copies the optional effect
// under the canvas and raises OnItemUnlocked. The display is placed in the scene, or, with
// _autoCreateItem, built anew on every call: a black silhouette of the item's picture that fills
// white from the bottom, a title above it and the percentage below it.

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/texture.h"
#include "engine/core/transform.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "utilities/singleton.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ORLAMO {

struct Item {
    std::string _name;                // the item's key, matched exactly, and its store key
    std::string _title;               // for the scene; the manager does not read it
    engine::TextureHandle _itemImage; // its pixel size sets the size of a built display
    bool _isUnlocked = false;         // refreshed by UnlockItem: stored progress exactly 100
};

// A static event with handlers taking an Item.
class ItemEvent {
  public:
    using Handler = std::function<void(const Item&)>;

    // Starts with one empty handler, so raising it never finds it empty.
    ItemEvent() {
        handlers_.push_back({0, [](const Item&) {}});
    }

    // Returns the id that unsubscribes the handler.
    int subscribe(Handler handler) {
        handlers_.push_back({++lastId_, std::move(handler)});
        return lastId_;
    }
    void unsubscribe(int id) {
        std::erase_if(handlers_, [id](const Entry& entry) { return entry.id == id && id != 0; });
    }
    // Calls the handlers in subscription order; a handler may unsubscribe itself meanwhile.
    void raise(const Item& item) const {
        const std::vector<Entry> snapshot = handlers_;
        for (const Entry& entry : snapshot) {
            entry.handler(item);
        }
    }
    size_t handlerCount() const { return handlers_.size(); }

  private:
    struct Entry {
        int id;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    int lastId_ = 0;
};

class ItemManager : public Singleton<ItemManager> {
  public:
    static inline ItemEvent OnItemUnlocked;
    static constexpr const char* PROGRESS = "PROGRESS : {0}%";

    std::vector<Item> _items;
    bool _useItemNameAsTitle = false;                      // "<NAME> UNLOCKED" instead of "NEW ITEM UNLOCKED"
    bool _autoCreateItem = false;                          // build a new display on every UnlockItem
    engine::Ref<engine::SceneObject> _backgroundParticles; // optional effect template
    engine::Ref<engine::Slider> _itemSlider;
    engine::Ref<engine::Label> _titleText;
    engine::Ref<engine::Label> _progressText;
    std::optional<Item> currentItemToUnlock; // the latest UnlockItem's item; empty when not found
    engine::Ref<engine::Transform> _canvas;

    void UnlockItem(const std::string& itemName, int progress);

    static engine::MethodTable makeMethodTable();

  protected:
    void OnAwake() override { Singleton::OnAwake(); }

  private:
    void UnlockProgress(float newValue);
    void ProgressComplete();
    void CreateItem(const Item& i);
    engine::SceneObject& SetUpCanvas();
};

} // namespace ORLAMO
