#include "app/start_up.h"

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <new>

namespace shoeshop {

namespace {

// The file's own loop: test for the end, read the next field, append it to the list.
std::optional<QString> readCatalogue(BrandList &list, const QString &cataloguePath)
{
    const catalogue::BytesRead file = catalogue::readBytes(cataloguePath);
    if (!file.ok())
        return file.error;
    if (!file.warning.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(file.warning));
        std::fflush(stderr);
    }
    try {
        catalogue::FieldReader fields(file.bytes);
        list.setSource(file.bytes);
        while (!fields.atEnd())
            list.addItem(fields.next());
    } catch (const std::bad_alloc &) {
        return catalogue::tooLargeError(file.path, file.bytes.size());
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> frmMain_Load(Controls &c, const QString &cataloguePath)
{
    if (auto error = readCatalogue(*c.lstBrands, cataloguePath))
        return error;

    c.frmSize->setVisible(false);
    c.frmAdultStyles->setVisible(false);
    c.frmChildStyles->setVisible(false);
    c.frmQuantity->setVisible(false);
    c.cmdCalculate->setVisible(false);
    c.cmdReorder->setVisible(false);
    c.cmdClear->setVisible(false);
    c.Shape2->setVisible(false);
    c.Shape3->setVisible(false);
    c.Shape4->setVisible(false);
    c.Shape5->setVisible(false);
    c.Shape6->setVisible(false);
    c.Shape9->setVisible(false);
    c.lblTotalCost->setVisible(false);
    c.lblGreeting->setVisible(false);
    c.LineHour->setVisible(false);
    c.LineMinute->setVisible(false);
    c.LineSecond->setVisible(false);
    c.Shape8->setVisible(false);
    c.lblTime->setVisible(false);
    c.Shape7->setVisible(false);
    c.lblSize->setVisible(false);
    c.Shape10->setVisible(false);

    c.Timer1->start();
    return std::nullopt;
}

void reportStartUpFailure(const QString &error)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(error));
    std::fflush(stderr);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Shoe Shop"), error, QMessageBox::Ok);
    box.exec();
}

} // namespace shoeshop
