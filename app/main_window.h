// The program's one window, built from the control table: MainWindow is not itself a widget but
// the owner of the window (its surface, window() below) and of the typed handles to every control.
// It wires each event to its handler and shows the window centred once start-up has filled it.
#pragma once

#include "window/controls.h"

#include <QString>

#include <memory>
#include <optional>

namespace shoeshop {

class MainWindow
{
public:
    explicit MainWindow(QString cataloguePath);
    ~MainWindow();
    MainWindow(const MainWindow &) = delete;
    MainWindow &operator=(const MainWindow &) = delete;

    // Start-up: fills the brand list and prepares the first order. Returns the error that ends
    // the program when the catalogue cannot be read.
    std::optional<QString> load();
    // Shows the window centred on its screen, with the focus on the first control that takes it.
    void show();

    Controls &controls() { return controls_; }
    QWidget *window() const { return surface_.get(); }
    // The focusable controls in tab order.
    const std::vector<QWidget *> &tabChain() const { return tabChain_; }

private:
    void build();
    void connectHandlers();
    void connectKeys();

    QString cataloguePath_;
    std::unique_ptr<Surface> surface_;
    Controls controls_;
    std::vector<QWidget *> tabChain_;
};

} // namespace shoeshop
