#pragma once
// A switch: a button whose click flips it on or off. Its graphic (a check mark, a lit star) shows while
// it is on and its off graphic while it is off (by alpha 1 or 0, so layouts keep their place).
//
// In a group at most one toggle is on: turning one on turns the others off first (they announce it),
// and a click on the one that is on does nothing unless the group allows switching off.
// onValueChanged is raised with the new value whenever it changes (not when set to what it already is);
// Toggle::Current() is the toggle being announced, inside its handlers (null elsewhere).
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Delegate.h"

namespace ui {

class ToggleGroup;
class Widget;

class Toggle : public Button {
public:
    ~Toggle() override;

    Delegate<bool> onValueChanged;

    bool IsOn() const { return on_; }
    // Sets the value; with notify false nothing is announced, also not for the toggles of the group that it
    // turns off.
    void SetIsOn(bool on, bool notify = true);

    ToggleGroup* Group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* group);

    void SetGraphic(Widget* graphic);
    Widget* Graphic() const { return graphic_.Get(); }
    void SetOffGraphic(Widget* graphic);
    Widget* OffGraphic() const { return offGraphic_.Get(); }

    static Toggle* Current();

protected:
    void OnClicked() override;
    void OnEnable() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify, bool fromGroup);
    void ShowGraphics();

    bool on_ = false;
    engine::Ref<ToggleGroup> group_;
    engine::Ref<Widget> graphic_, offGraphic_;
};

}  // namespace ui
