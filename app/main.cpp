#include "app/application.h"
#include "app/main_window.h"
#include "app/platform.h"
#include "app/start_up.h"
#include "catalogue/catalogue_file.h"

#include <QApplication>

#include <memory>
#include <new>
#include <optional>

int main(int argc, char *argv[])
{
    if (const auto status = shoeshop::answerCommandLine(argc, argv))
        return *status;
    const shoeshop::platform::RunningMark running;
    std::optional<shoeshop::WindowSystemStart> windowSystemStart(std::in_place);
    QApplication app(argc, argv);
    windowSystemStart.reset();
    shoeshop::prepareApplication(app);
    // Building the window allocates as the catalogue's read does: running out
    // of memory there ends start-up with a message too, not an abort.
    std::unique_ptr<shoeshop::MainWindow> window;
    try {
        window = std::make_unique<shoeshop::MainWindow>(shoeshop::catalogue::fixedPath());
        if (const auto failure = window->load()) {
            shoeshop::reportStartUpFailure(*failure);
            return 1;
        }
        window->show();
    } catch (const std::bad_alloc &) {
        shoeshop::reportOutOfMemory();
        return 1;
    }
    return app.exec();
}
