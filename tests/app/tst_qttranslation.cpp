#include <QLibraryInfo>
#include <QTranslator>
#include <QtTest>

// The program loads Qt's Korean catalogue at start-up so Qt's own dialogs match its Korean windows.
// This checks the catalogue is where the program looks and that it turns the file picker Korean.
class TestQtTranslation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void koreanCatalogueLoadsAndTranslatesTheFilePicker_data();
    void koreanCatalogueLoadsAndTranslatesTheFilePicker();
};

void TestQtTranslation::koreanCatalogueLoadsAndTranslatesTheFilePicker_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("look in") << QStringLiteral("Look in:");
    QTest::newRow("file name") << QStringLiteral("File &name:");
    QTest::newRow("files of type") << QStringLiteral("Files of type:");
}

void TestQtTranslation::koreanCatalogueLoadsAndTranslatesTheFilePicker()
{
    QFETCH(QString, source);
    QTranslator translator;
    QVERIFY2(translator.load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)),
             qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    const QString korean = translator.translate("QFileDialog", source.toUtf8().constData());
    QVERIFY2(!korean.isEmpty() && korean != source, qPrintable(source));
    bool hangul = false;
    for (const QChar c : korean)
        hangul = hangul || (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3);
    QVERIFY2(hangul, qPrintable(korean));
}

QTEST_GUILESS_MAIN(TestQtTranslation)
#include "tst_qttranslation.moc"
