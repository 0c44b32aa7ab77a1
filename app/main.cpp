#include "app/application.h"
#include "app/main_window.h"
#include "app/start_up.h"
#include "catalogue/catalogue_file.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (const auto status = shoeshop::answerCommandLine(argc, argv))
        return *status;
    QApplication app(argc, argv);
    shoeshop::prepareApplication(app);
    shoeshop::MainWindow window(shoeshop::catalogue::fixedPath());
    if (const auto error = window.load()) {
        shoeshop::reportStartUpFailure(*error);
        return 1;
    }
    window.show();
    return app.exec();
}
