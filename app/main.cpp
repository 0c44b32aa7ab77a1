#include "app/application.h"
#include "app/main_window.h"
#include "app/platform.h"
#include "app/start_up.h"
#include "catalogue/catalogue_file.h"

#include <QApplication>

#include <optional>

int main(int argc, char *argv[])
{
    // Before anything allocates: memory that runs out anywhere, in Qt too, ends the program
    // with a message, never a crash.
    shoeshop::endWhenMemoryRunsOut();
    if (const auto status = shoeshop::answerCommandLine(argc, argv))
        return *status;
    const shoeshop::platform::RunningMark running;
    std::optional<shoeshop::WindowSystemStart> windowSystemStart(std::in_place);
    QApplication app(argc, argv);
    windowSystemStart.reset();
    shoeshop::prepareApplication(app);
    shoeshop::MainWindow window(shoeshop::catalogue::fixedPath());
    if (const auto failure = window.load()) {
        shoeshop::reportStartUpFailure(*failure);
        return 1;
    }
    window.show();
    return app.exec();
}
