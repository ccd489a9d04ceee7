#pragma once

#include <QWidget>

class QHBoxLayout;
class QPushButton;

namespace rillmint {

class ShopPanel;
class SlotPanel;

// The game screen: the slot panel and the shop panel side by side. Space and Return pressed on Spin or on
// the screen itself are a press of Spin. It keeps the keyboard's focus off the controls that are greyed out
// under it: the focus waits on the screen while Spin is greyed out, and comes back to Spin with it.
class GameScreen : public QWidget {
    Q_OBJECT

public:
    explicit GameScreen(QWidget *parent = nullptr);

    // The left panel, then the right one; the screen takes ownership.
    void add_slot_panel(SlotPanel *panel);
    void add_shop_panel(ShopPanel *panel);

    // Spin greyed out or back. Qt would hand a focused Spin's focus on to タイトルへ戻る, where the next
    // Space would ask to leave the game; it waits on the screen instead, and comes back to Spin when Spin
    // does.
    void set_spin_enabled(bool enabled);
    // 購入 greyed out. Qt would hand a focused 購入's focus on to the next control in the Tab chain,
    // タイトルへ 戻る when Spin is greyed out too; it goes back to Spin instead, or waits on the screen for
    // Spin as above.
    void disable_purchase();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The screen holds the focus while Spin is greyed out. A widget repaints itself whole when it gains or
    // loses the focus, but the screen shows no focus of its own: that repaint, of the whole window at every
    // spin's start and end, is skipped.
    void focusInEvent(QFocusEvent *) override {}
    void focusOutEvent(QFocusEvent *) override {}

private:
    // Space and Return on `holder`, when it has the focus, press Spin. A held key presses once.
    void take_spin_keys(QWidget *holder);
    // A spin key, on the game screen while no dialog holds the keyboard.
    void spin_key_pressed();
    bool holds_focus() const;

    QHBoxLayout *main_layout_ = nullptr;
    SlotPanel *slot_panel_ = nullptr;
    ShopPanel *shop_panel_ = nullptr;
};

} // namespace rillmint
