// The program's one window, frmMain, built from the control table: every control a widget of its
// own, created in the table's stacking order. It wires each event to its handler, keeps every
// control's colours with the desktop's palette, and shows itself centred once start-up has
// filled it.
#pragma once

#include "app/start_up.h"
#include "window/controls.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace shoeshop {

class MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(QString cataloguePath);

    // Start-up: fills the brand list and prepares the first order. Returns what ends the program
    // when the catalogue cannot be read.
    std::optional<StartUpFailure> load();

    Controls &controls() { return controls_; }
    // The focusable controls in tab order.
    const std::vector<QWidget *> &tabChain() const { return tabChain_; }

    // The first show places the window centred on its screen, with the focus on the first
    // control that takes it.
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    void connectHandlers();
    void connectKeys();
    void applyColorsLater();
    void applyColors();
    void applyColors(const std::function<void()> &colour);

    QString cataloguePath_;
    Controls controls_;
    std::vector<QWidget *> tabChain_;
    bool placed_ = false;
    bool coloring_ = false;
    bool colorsPosted_ = false;
};

} // namespace shoeshop
