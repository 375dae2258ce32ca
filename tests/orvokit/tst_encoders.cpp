/*
 * Checks the text conversions behind requests: percent-encoding, taking apart and rejoining a
 * cookie string, and turning text into the bytes of a named code page and back. Most cases are
 * table rows run by the slot of the same name without _data. Where a conversion can be undone the
 * tests go both ways, and the remaining cases fix what happens to cut, malformed or unmappable
 * input.
 */
#include "orvokit/codepage.h"
#include "orvokit/cookie.h"
#include "orvokit/urlencoder.h"

#include <QTest>

class TestEncoders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void encodeFormValue_data();
    void encodeFormValue();
    void encodeKeepsDelimitersWhenAsked();
    void decodeReversesEncode();
    void cookieParse_data();
    void cookieParse();
    void codePageRoundTrip_data();
    void codePageRoundTrip();
};

void TestEncoders::encodeFormValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("unreserved stay") << "AZaz09-._~"
                                     << "AZaz09-._~";
    // A blank is written as %20 and not as a plus sign, although Decode reads a plus as a blank.
    QTest::newRow("blank and ampersand") << "a b&c"
                                         << "a%20b%26c";
    // Plus and percent have to be escaped, or Decode would read them as a blank and as the start
    // of an escape.
    QTest::newRow("form delimiters") << "=+%?#/"
                                     << "%3D%2B%25%3F%23%2F";
    QTest::newRow("address") << "http://(*)orvoplan"
                             << "http%3A%2F%2F%28%2A%29orvoplan";
    QTest::newRow("control and quote") << QStringLiteral("\n\"'") << "%0A%22%27";
    // Each of the two characters takes three UTF-8 bytes, hence six escapes.
    QTest::newRow("Korean as UTF-8") << QStringLiteral("한글") << "%ED%95%9C%EA%B8%80";
}

void TestEncoders::encodeFormValue()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(CURLEncoder::EncodeUTF8(text, true), encoded);
    // Encoding the text and encoding its UTF-8 bytes must give the same result.
    QCOMPARE(CURLEncoder::Encode(text.toUtf8(), true), encoded);
}

void TestEncoders::encodeKeepsDelimitersWhenAsked()
{
    // With false the delimiters of a whole address stay as they are, while the blank and the
    // Korean letter are still escaped.
    QCOMPARE(CURLEncoder::EncodeUTF8(QStringLiteral("http://h/a b?x=1&y=한"), false),
             QStringLiteral("http://h/a%20b?x=1&y=%ED%95%9C"));
    // Bytes of another code page are encoded as they are.
    QCOMPARE(CURLEncoder::Encode(QByteArray("\xC7\xD1"), true), QStringLiteral("%C7%D1"));
}

void TestEncoders::decodeReversesEncode()
{
    // Mixes delimiters, a plus, a bare percent sign and two bytes that are not valid UTF-8. The
    // encoded text is plain ASCII, so toLatin1 loses nothing.
    const QByteArray raw("a b&c=d+e%\xC7\xD1");
    QCOMPARE(CURLEncoder::Decode(CURLEncoder::Encode(raw).toLatin1()), raw);
    QCOMPARE(CURLEncoder::Decode("a+b%2"), QByteArray("a b%2")); // cut escape stays
    // zz is not a pair of hex digits, so that percent sign stays, and decoding goes on to turn %41
    // into A.
    QCOMPARE(CURLEncoder::Decode("%zz%41"), QByteArray("%zzA"));
}

void TestEncoders::cookieParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("remade");
    QTest::newRow("login cookies") << "QL_CU=u1; TS=123; HTS=h"
                                   << "TS"
                                   << "123"
                                   << "QL_CU=u1; TS=123; HTS=h";
    // Blanks between pairs are optional on input, but MakeString writes one after each semicolon.
    QTest::newRow("no blanks after semicolons") << "a=1;b=2"
                                                << "b"
                                                << "2"
                                                << "a=1; b=2";
    // The split is at the first equals sign; later ones belong to the value.
    QTest::newRow("value with equals sign") << "PROF=k=v==; x=1"
                                            << "PROF"
                                            << "k=v=="
                                            << "PROF=k=v==; x=1";
    // A missing name gives an empty string, the same answer as a name with an empty value.
    QTest::newRow("missing name is case-sensitive") << "ts=1"
                                                    << "TS"
                                                    << ""
                                                    << "ts=1";
    // A piece with no equals sign becomes a name with an empty value, and gains the sign when the
    // string is rebuilt.
    QTest::newRow("piece without equals") << "flag; a=1"
                                          << "flag"
                                          << ""
                                          << "flag=; a=1";
    QTest::newRow("empty pieces and nameless pairs") << ";; =x ;a=1;"
                                                     << "a"
                                                     << "1"
                                                     << "a=1";
    QTest::newRow("empty text") << ""
                                << "a"
                                << ""
                                << "";
}

void TestEncoders::cookieParse()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, remade);
    CCookie cookie;
    // The second Parse must replace this pair, not add to it; a leftover old=1 would show up in
    // the rebuilt string.
    cookie.Parse(QStringLiteral("old=1"));
    cookie.Parse(text);
    QCOMPARE(cookie.Get(name), value);
    QCOMPARE(cookie.MakeString(), remade);
}

void TestEncoders::codePageRoundTrip_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // The name is given without its hyphen on purpose: this spelling has to be understood too.
    QTest::newRow("UTF-8") << QByteArray("utf8") << QStringLiteral("한 a") << QByteArray("\xED\x95\x9C a");
    QTest::newRow("EUC-KR") << QByteArray("EUC-KR") << QStringLiteral("한 a") << QByteArray("\xC7\xD1 a");
    // This syllable is outside the EUC-KR set. Its second byte, 0x63, is also the ASCII letter c,
    // so the bytes cannot be read one at a time.
    QTest::newRow("CP949 extension") << QByteArray("CP949") << QStringLiteral("똠") << QByteArray("\x8C\x63");
    // The emoji is two UTF-16 units in a QString, yet it must give one question mark and not two.
    QTest::newRow("unmappable becomes question mark")
        << QByteArray("EUC-KR") << QStringLiteral("a😀b") << QByteArray("a?b");
}

void TestEncoders::codePageRoundTrip()
{
    QFETCH(QByteArray, encoding);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(CodePage::Encode(text, encoding), bytes);
    // Once a character has become a question mark it cannot be recovered, so those rows are
    // checked in one direction.
    if (!bytes.contains('?'))
        QCOMPARE(CodePage::Decode(bytes, encoding), text);
}

QTEST_GUILESS_MAIN(TestEncoders)
#include "tst_encoders.moc"
