/*
 * Tests a cursor over an XML document that has a current element and, inside it, a child position.
 * A newly set document has neither: the first search finds the root, IntoElem makes the child the
 * current element, and OutOfElem goes back with the element just left as the child position. The
 * cases fix what a move or a failed search leaves untouched, what is answered where a position is
 * missing, and which texts and file encodings are accepted.
 */
#include "orvokit/markupstl.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestMarkupStl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void walkRealisticReply();
    void childSearchGoesForwardOnly();
    void intoAndOutOfKeepPositions();
    void noCurrentElementAnswersEmpty();
    void rejectsWhatIsNotWellFormed_data();
    void rejectsWhatIsNotWellFormed();
    void doctypeAndEntitiesFetchNothing();
    void loadHonoursDeclaredEncoding_data();
    void loadHonoursDeclaredEncoding();
};

// A file that cannot be opened gives an empty string. SetDoc refuses empty text, so a missing
// fixture fails at the caller's first check.
static QString Fixture(const char *name)
{
    QFile file(QStringLiteral(ORVO_TEST_DATA "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// How the calendar reader walks its reply: root, then each calendar, into it for its fields, out again.
void TestMarkupStl::walkRealisticReply()
{
    CMarkupSTL xml;
    QVERIFY(xml.SetDoc(Fixture("calendars.xml")));
    xml.ResetPos();
    QVERIFY(xml.FindElem());
    QCOMPARE(xml.GetTagName(), QStringLiteral("calendars"));
    QCOMPARE(xml.GetAttrib(QStringLiteral("total")), QStringLiteral("3"));
    // This failed search moves nothing, so the loop below still starts at the first calendar.
    QVERIFY(!xml.FindChildElem(QStringLiteral("ERROR")));

    QStringList seen;
    // The search goes on from the child position, which OutOfElem has set to the calendar just
    // left. That moves the loop on by one calendar each time and ends it after the last.
    while (xml.FindChildElem(QStringLiteral("calendar"))) {
        QVERIFY(xml.IntoElem()); // the calendar is now the current element
        QCOMPARE(xml.GetTagName(), QStringLiteral("calendar"));
        // The order of these searches matters, since a child search does not go back. An absent
        // field is written as -, as in 103|-|BROKEN.
        QString row = xml.FindChildElem(QStringLiteral("id")) ? xml.GetChildData() : QStringLiteral("-");
        row += QLatin1Char('|') +
               (xml.FindChildElem(QStringLiteral("name")) ? xml.GetChildData() : QStringLiteral("-"));
        // A failed search leaves the child position where it was, so status is still found after id.
        row += QLatin1Char('|') +
               (xml.FindChildElem(QStringLiteral("status")) ? xml.GetChildData() : QStringLiteral("-"));
        if (xml.FindChildElem(QStringLiteral("alarm"))) {
            QVERIFY(xml.IntoElem());
            QVERIFY(xml.FindChildElem(QStringLiteral("delta-sec")));
            row += QLatin1Char('|') + xml.GetChildData();
            // The alarm was entered from the calendar, so one step out makes the calendar current
            // again; its own OutOfElem follows further down.
            QVERIFY(xml.OutOfElem());
            QCOMPARE(xml.GetTagName(), QStringLiteral("calendar"));
            QCOMPARE(xml.GetChildTagName(), QStringLiteral("alarm"));
        }
        QVERIFY(xml.OutOfElem());
        QCOMPARE(xml.GetChildTagName(), QStringLiteral("calendar"));
        seen << row;
    }
    QCOMPARE(seen, (QStringList{QStringLiteral("101|내 캘린더|normal|600"),
                                QStringLiteral("102|가족 & 친구|SHARED"), QStringLiteral("103|-|BROKEN")}));
    // After the last OutOfElem the calendar we were in is the child position.
    QCOMPARE(xml.GetChildAttrib(QStringLiteral("kind")), QStringLiteral("broken"));
    QVERIFY(!xml.FindElem()); // the root has no sibling
    QCOMPARE(xml.GetTagName(), QStringLiteral("calendars"));
}

void TestMarkupStl::childSearchGoesForwardOnly()
{
    CMarkupSTL xml;
    QVERIFY(xml.SetDoc(QStringLiteral("<r><a>1</a><b>2</b><a>3</a></r>")));
    QVERIFY(xml.FindChildElem(QStringLiteral("b"))); // finds the root first
    QCOMPARE(xml.GetTagName(), QStringLiteral("r"));
    QCOMPARE(xml.GetChildData(), QStringLiteral("2"));
    // Goes forward from b and so finds the second a, with 3, not the first one with 1.
    QVERIFY(xml.FindChildElem(QStringLiteral("a")));
    QCOMPARE(xml.GetChildData(), QStringLiteral("3"));
    QVERIFY(!xml.FindChildElem(QStringLiteral("b")));  // behind the child position now
    QCOMPARE(xml.GetChildData(), QStringLiteral("3")); // a failed search moves nothing
    // Clears the child position but keeps r as the current element, so the search starts again at
    // its first child.
    xml.ResetChildPos();
    QVERIFY(xml.FindChildElem(QStringLiteral("b")));
    // Without a name the search takes the next child whatever it is called, here the a after b.
    QVERIFY(xml.FindChildElem());
    QCOMPARE(xml.GetChildData(), QStringLiteral("3"));
}

void TestMarkupStl::intoAndOutOfKeepPositions()
{
    CMarkupSTL xml;
    QVERIFY(xml.SetDoc(QStringLiteral("<r><x id=\"1\"><y>a</y><y>b</y></x><x id=\"2\"/></r>")));
    QVERIFY(!xml.IntoElem()); // no current element yet
    QVERIFY(!xml.OutOfElem());
    QVERIFY(xml.FindElem(QStringLiteral("r")));
    QVERIFY(xml.FindChildElem(QStringLiteral("x")));
    QVERIFY(xml.IntoElem()); // the child becomes current
    QCOMPARE(xml.GetAttrib(QStringLiteral("id")), QStringLiteral("1"));
    QVERIFY(xml.FindChildElem(QStringLiteral("y")));
    QVERIFY(xml.FindChildElem(QStringLiteral("y")));
    QCOMPARE(xml.GetChildData(), QStringLiteral("b"));
    QVERIFY(xml.OutOfElem());
    QCOMPARE(xml.GetTagName(), QStringLiteral("r"));
    QCOMPARE(xml.GetChildAttrib(QStringLiteral("id")), QStringLiteral("1"));
    // Continues from the x that was just left, so the next child is the x with id 2.
    QVERIFY(xml.FindChildElem());
    QCOMPARE(xml.GetChildAttrib(QStringLiteral("id")), QStringLiteral("2"));

    // Into an element without a child position: FindElem starts at its first child.
    xml.ResetPos();
    QVERIFY(xml.FindElem());
    // With no child position this still succeeds and steps inside r, before its first child. There
    // is no current element then, hence the empty tag name, until FindElem picks one.
    QVERIFY(xml.IntoElem());
    QCOMPARE(xml.GetTagName(), QString());
    QVERIFY(xml.FindElem(QStringLiteral("x")));
    QCOMPARE(xml.GetAttrib(QStringLiteral("id")), QStringLiteral("1"));
    QVERIFY(xml.FindElem(QStringLiteral("x")));
    QCOMPARE(xml.GetAttrib(QStringLiteral("id")), QStringLiteral("2"));
    // The first step out leads back to r; the second fails because nothing lies outside the root.
    QVERIFY(xml.OutOfElem());
    QVERIFY(!xml.OutOfElem());
}

void TestMarkupStl::noCurrentElementAnswersEmpty()
{
    CMarkupSTL xml;
    QVERIFY(xml.GetData().isEmpty());
    QVERIFY(!xml.FindElem());
    QVERIFY(xml.SetDoc(QStringLiteral("<r a=\"1\">text<c/>more</r>")));
    // SetDoc selects no element, so even the root's own attribute is not found until FindElem has
    // been called.
    QVERIFY(xml.GetAttrib(QStringLiteral("a")).isEmpty());
    QVERIFY(xml.GetChildData().isEmpty());
    QVERIFY(xml.FindElem());
    // The text on both sides of the inner element is joined: text and more give textmore.
    QCOMPARE(xml.GetData(), QStringLiteral("textmore"));
    QVERIFY(xml.GetAttrib(QStringLiteral("missing")).isEmpty());
    // There is no child position here, and the answer must not fall back to the current element,
    // which does have an attribute a.
    QVERIFY(xml.GetChildAttrib(QStringLiteral("a")).isEmpty());
}

void TestMarkupStl::rejectsWhatIsNotWellFormed_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("plain text") << "Internal Server Error";
    QTest::newRow("unclosed element") << "<r><a></r>";
    QTest::newRow("cut off") << "<r><a>1</a";
    QTest::newRow("only a declaration") << "<?xml version=\"1.0\"?>";
}

void TestMarkupStl::rejectsWhatIsNotWellFormed()
{
    QFETCH(QString, text);
    CMarkupSTL xml;
    // A good document comes first so that the rejected one has something to replace.
    QVERIFY(xml.SetDoc(QStringLiteral("<ok/>")));
    QVERIFY(!xml.SetDoc(text));
    QVERIFY(!xml.IsWellFormed());
    QVERIFY(!xml.FindElem()); // the earlier document is gone
}

// Entities declared in the DOCTYPE keep their written form, the external one and the internal one
// alike. The built-in &lt; and &amp; and the character reference &#xD55C; are decoded as usual.
void TestMarkupStl::doctypeAndEntitiesFetchNothing()
{
    CMarkupSTL xml;
    const QString text = QStringLiteral(
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE r [ <!ENTITY ext SYSTEM \"http://127.0.0.1:1/never\"> <!ENTITY big \"boom\"> ]>\n"
        "<r><a>&ext;</a><b>&big;</b><c>&lt;&amp;&#xD55C;</c></r>");
    QVERIFY(xml.SetDoc(text));
    QVERIFY(xml.FindElem(QStringLiteral("r")));
    QVERIFY(xml.FindChildElem(QStringLiteral("a")));
    QCOMPARE(xml.GetChildData(), QStringLiteral("&ext;"));
    QVERIFY(xml.FindChildElem(QStringLiteral("b")));
    QCOMPARE(xml.GetChildData(), QStringLiteral("&big;"));
    QVERIFY(xml.FindChildElem(QStringLiteral("c")));
    QCOMPARE(xml.GetChildData(), QStringLiteral("<&한"));
}

void TestMarkupStl::loadHonoursDeclaredEncoding_data()
{
    // The file's bytes before <r>; the element holds "한글" in EUC-KR, which reads as such only when the
    // declaration's encoding is taken.
    QTest::addColumn<QByteArray>("declaration");
    // False means that the bytes must not come out as the Korean text; what they give instead is
    // left open.
    QTest::addColumn<bool>("euckr");
    QTest::newRow("double quotes") << QByteArray("<?xml version=\"1.0\" encoding=\"euc-kr\"?>") << true;
    // Strict XML allows nothing before the declaration, but line breaks and blanks are accepted
    // here, as are blanks around the equals sign and capitals in the name.
    QTest::newRow("single quotes, blanks, lines")
        << QByteArray("\r\n  <?xml version='1.0'\n encoding = 'EUC-KR' ?>") << true;
    // A repeated attribute is not well-formed XML, yet the file has to load, with the later name
    // in force.
    QTest::newRow("the last of two") << QByteArray("<?xml encoding=\"utf-8\" encoding=\"euc-kr\"?>") << true;
    QTest::newRow("a bad second one leaves the first")
        << QByteArray("<?xml encoding=\"euc-kr\" encoding=\"\"?>") << true;
    // The four text bytes are not valid UTF-8, since D1 cannot follow C7 there. Load still has to
    // succeed, and the text merely differs.
    QTest::newRow("none: UTF-8") << QByteArray("<?xml version=\"1.0\"?>") << false;
    QTest::newRow("after the declaration's end") << QByteArray("<?xml version=\"1.0\"?><!-- encoding=\"euc-kr\" -->")
                                                << false;
    // A comment comes first here, so the declaration after it has no say in the encoding.
    QTest::newRow("not at the start") << QByteArray("<!-- --><?xml encoding=\"euc-kr\"?>") << false;
}

void TestMarkupStl::loadHonoursDeclaredEncoding()
{
    QFETCH(QByteArray, declaration);
    QFETCH(bool, euckr);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("updater.xml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(declaration + "<r><v>\xC7\xD1\xB1\xDB</v></r>");
    file.close();
    CMarkupSTL xml;
    QVERIFY(xml.Load(file.fileName()));
    // No FindElem is needed first: with no current element the child search selects the root
    // itself.
    QVERIFY(xml.FindChildElem(QStringLiteral("v")));
    const QString text = xml.GetChildData();
    QCOMPARE(text == QStringLiteral("한글"), euckr);
    QVERIFY(!xml.Load(dir.filePath(QStringLiteral("missing.xml"))));
}

QTEST_GUILESS_MAIN(TestMarkupStl)
#include "tst_markupstl.moc"
