#pragma once
// Buttons: a click (press and release on the same button, or a bound key) calls the click
// bindings in order. A button that is hidden, disabled or not pressable ignores the click.
//
//   auto& button = object.addComponent<engine::Button>();
//   button.addClickBinding(player, "SetPlayer", 3);
//   button.addPressBinding(options, "SetIsDown", true);     // while the pointer holds it
//   button.addReleaseBinding(options, "SetIsDown", false);

#include "engine/ui/selectable.h"

#include <string>
#include <vector>

namespace engine {

class Button : public ComponentOf<Button, Selectable> {
  public:
    void addClickBinding(Component& target, std::string method, Value argument = {});
    void addPressBinding(Component& target, std::string method, Value argument = {});
    void addReleaseBinding(Component& target, std::string method, Value argument = {});
    const std::vector<UiBinding>& clickBindings() const { return clickBindings_; }
    const std::vector<UiBinding>& pressBindings() const { return pressBindings_; }
    const std::vector<UiBinding>& releaseBindings() const { return releaseBindings_; }
    void clearBindings();

    // A click from code, on the same terms as a tap: returns false (and calls nothing) when the
    // button is hidden, disabled or not pressable.
    bool click();

    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void onPointerClick(const PointerEvent& event) override;

    static MethodTable makeMethodTable();

  private:
    std::vector<UiBinding> clickBindings_;
    std::vector<UiBinding> pressBindings_;
    std::vector<UiBinding> releaseBindings_;
};

} // namespace engine
