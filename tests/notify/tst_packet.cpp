/*
 * Feeds literal byte strings to the packet code and checks each stage in turn. Received bytes pass
 * through ExtractPacket, which cuts one whole packet off the front of a buffer; CMsgPacket then
 * splits such text into tokens, attributes and a body. The outgoing side is checked by building
 * lines and passing them through the queues. Each slot makes its own objects, so the slots do not
 * depend on running in order.
 */
#include "notify/net/packet.h"
#include "notify/net/packetqueue.h"

#include <QtTest>

#include <string>
#include <vector>

using namespace std::string_literals;

// Registers the enum with Qt's meta-type system, through which the test table stores its
// FrameResult column.
Q_DECLARE_METATYPE(FrameResult)

namespace {

// The connection's receive loop: append what a read delivered, then take whole packets off the front.
struct Receiver
{
    // Holds the tail of an unfinished packet between calls to Read.
    std::string buffer;
    std::vector<std::string> packets;
    bool refused = false;

    void Read(std::string_view bytes)
    {
        buffer.append(bytes);
        std::string_view packet;
        FrameResult result;
        // The loop ends on NeedMore or Refused, and result keeps which one it was for the line
        // after it.
        while ((result = ExtractPacket(buffer, packet)) == FrameResult::Packet) {
            // packet is a view into buffer, so its bytes are copied out before the erase moves
            // them.
            packets.emplace_back(packet);
            buffer.erase(0, packet.size());
        }
        // Once set, the flag survives later reads that merely need more bytes.
        refused = refused || result == FrameResult::Refused;
    }
};

// Copies by explicit length, so a zero byte inside the view would not cut the result short.
QByteArray Bytes(std::string_view s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

} // namespace

class TestPacket : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void framing_data();
    void framing();
    void splitReadsAndTwoLinesInOneRead();
    void tokens();
    void headerLineAttributes();
    void body();
    void outgoing();
    void commandTable();
    void sendQueue();
};

// Each row gives a buffer, the expected verdict and the expected packet length, which is 0 when no
// packet comes out.
void TestPacket::framing_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<FrameResult>("result");
    QTest::addColumn<int>("length");

    QTest::newRow("OUT line") << QByteArray("OUT\r\n") << FrameResult::Packet << 5;
    QTest::newRow("line without CRLF waits") << QByteArray("MIN a b") << FrameResult::NeedMore << 0;
    // The first line takes 11 bytes with its CRLF and the count adds 5, giving 16.
    QTest::newRow("MSG complete") << QByteArray("MSG 1 2 5\r\nhello") << FrameResult::Packet << 16;
    QTest::newRow("MSG incomplete") << QByteArray("MSG 1 2 5\r\nhel") << FrameResult::NeedMore << 0;
    QTest::newRow("MSG takes only its count")
        << QByteArray("MSG 1 2 5\r\nhelloOUT\r\n") << FrameResult::Packet << 16;
    QTest::newRow("MSG with a zero count") << QByteArray("MSG 1 2 0\r\n") << FrameResult::Packet << 11;
    // The line is 13 bytes long here, plus 3 counted bytes; the extra word does not disturb the
    // count.
    QTest::newRow("MSG count followed by a word")
        << QByteArray("MSG 1 2 3 x\r\nabc") << FrameResult::Packet << 16;
    QTest::newRow("MSG without a fourth word") << QByteArray("MSG 1 2\r\nhello") << FrameResult::Refused << 0;
    QTest::newRow("MSG count not a number") << QByteArray("MSG 1 2 five\r\n") << FrameResult::Refused << 0;
    // The value is still 5, so it is the number of digits that gets this refused.
    QTest::newRow("MSG count of 16 digits")
        << QByteArray("MSG 1 2 0000000000000005\r\nhello") << FrameResult::Refused << 0;
    // 14 bytes of line plus 4090 make 4104, more than the 4095 that fit, so the refusal comes
    // without waiting for the body.
    QTest::newRow("MSG count past the buffer") << QByteArray("MSG 1 2 4090\r\n") << FrameResult::Refused << 0;
    QTest::newRow("MSG word is not MSGX") << QByteArray("MSGX 1 2\r\n") << FrameResult::Packet << 10;
    QTest::newRow("4095 bytes fit") << QByteArray(4093, 'a') + "\r\n" << FrameResult::Packet << 4095;
    QTest::newRow("4096 bytes do not") << QByteArray(4094, 'a') + "\r\n" << FrameResult::Refused << 0;
    // More input could not make this line fit, hence Refused and not NeedMore.
    QTest::newRow("long line still without CRLF") << QByteArray(4096, 'a') << FrameResult::Refused << 0;
    QTest::newRow("empty buffer") << QByteArray() << FrameResult::NeedMore << 0;
}

void TestPacket::framing()
{
    QFETCH(QByteArray, buffer);
    std::string_view packet;
    // This call must come first: it fills packet, whose size the next check reads.
    QTEST(ExtractPacket(std::string_view(buffer.constData(), std::size_t(buffer.size())), packet), "result");
    QTEST(int(packet.size()), "length");

    // The zero-terminated form hands over the same bytes.
    char out[kPacketBufferSize];
    std::size_t outLength = 0;
    QFETCH(FrameResult, result);
    // The bool form returns false for both NeedMore and Refused, so it cannot tell them apart.
    QCOMPARE(ExtractPacket(buffer.constData(), std::size_t(buffer.size()), out, &outLength),
             result == FrameResult::Packet);
    if (result == FrameResult::Packet) {
        QCOMPARE(Bytes(std::string_view(out, outLength)), buffer.left(qsizetype(outLength)));
        // The terminator sits just past the reported length, so out needs room for the packet plus
        // one byte.
        QCOMPARE(out[outLength], '\0');
    }
}

void TestPacket::splitReadsAndTwoLinesInOneRead()
{
    const std::string stream =
        "ENT 0 1 mail.example\r\nMSG 1 2 5\r\nhelloMIN 1 new%20mail me 5 id9\r\nOUT\r\n"s;
    Receiver byteByByte;
    // Every proper prefix of a packet has to answer NeedMore. The body "hello" has no CRLF after
    // it, so the count alone decides where MIN begins.
    for (char c : stream)
        byteByByte.Read(std::string_view(&c, 1));
    const std::vector<std::string> expected = {"ENT 0 1 mail.example\r\n", "MSG 1 2 5\r\nhello",
                                               "MIN 1 new%20mail me 5 id9\r\n", "OUT\r\n"};
    QCOMPARE(byteByByte.packets, expected);
    QVERIFY(byteByByte.buffer.empty());

    Receiver oneRead;
    oneRead.Read(stream);
    QCOMPARE(oneRead.packets, expected);

    // The good line ahead of the bad one is still delivered before the refusal.
    Receiver bad;
    bad.Read("OUT\r\nMSG 1 2\r\n");
    QCOMPARE(bad.packets.size(), std::size_t(1));
    QVERIFY(bad.refused);
}

void TestPacket::tokens()
{
    CMsgPacket packet;
    // Leading and repeated blanks produce no empty tokens.
    QVERIFY(packet.Parse("   MIN  a  b\r\n"));
    QCOMPARE(packet.TokenCount(), 3);
    QCOMPARE(packet.TokenText(0), std::string_view("MIN"));
    QCOMPARE(packet.TokenText(1), std::string_view("a"));
    QCOMPARE(packet.TokenText(2), std::string_view("b"));
    // An index out of range is allowed: Token gives a null result and TokenText an empty view.
    QVERIFY(!packet.Token(3));
    QVERIFY(packet.TokenText(-1).empty());
    QCOMPARE(packet.m_commandCode, 0);

    // Parsing again with the same object replaces the earlier tokens, so the count drops from 3 to
    // 1.
    QVERIFY(packet.Parse("OUT\r\n"));
    QCOMPARE(packet.TokenCount(), 1);
    QCOMPARE(packet.TokenText(0), std::string_view("OUT"));

    // The ENT line ends in a blank before CRLF: that makes no empty token.
    QVERIFY(packet.Parse("ENT 0 abc \r\n"));
    QCOMPARE(packet.TokenCount(), 3);

    QVERIFY(!packet.Parse(""));
    CCmdPacket cmd;
    QVERIFY(!cmd.Split(""));
    QCOMPARE(cmd.m_commandCode, -1);

    // A token longer than 4096 ends the split; the tokens before it stay.
    const std::string line = "A B " + std::string(4097, 'x') + " C";
    // Split returns true although it stopped early, so success does not mean that the whole line
    // was taken; C is lost here.
    QVERIFY(cmd.Split(line));
    QCOMPARE(cmd.TokenCount(), 2);
    QVERIFY(cmd.Split("a,b,,c", ","));
    QCOMPARE(cmd.TokenCount(), 2); // an empty token ends it
}

void TestPacket::headerLineAttributes()
{
    CMsgPacket packet;
    QVERIFY(packet.Parse(
        "MSG 1 2 0\r\nX-Kind: alpha; beta=1; gamma\r\nno colon here\r\nTo: a:b\r\nBad: k=v=w; ok\r\n"));
    // Tokens come from the first line alone. Of the four lines after it, the one without a colon
    // is dropped, leaving three attributes.
    QCOMPARE(packet.TokenCount(), 4);
    QCOMPARE(packet.Attributes().size(), std::size_t(3));

    const CMimeAttribute &kind = *packet.Attributes()[0];
    QCOMPARE(kind.name, "X-Kind"s);
    // Text after the colon lands in parameters, even a lone word such as alpha, and value stays
    // unset.
    QVERIFY(!kind.value);
    QCOMPARE(kind.parameters.size(), std::size_t(3));
    QCOMPARE(kind.parameters[0]->name, "alpha"s);
    QVERIFY(!kind.parameters[0]->value);
    QCOMPARE(kind.parameters[1]->name, "beta"s);
    QCOMPARE(kind.parameters[1]->value.value_or("none"), "1"s);
    QCOMPARE(kind.parameters[2]->name, "gamma"s);
    QVERIFY(!kind.parameters[2]->value);

    // A value holding ":" is cut there; a part with two "=" gives no parameter.
    QCOMPARE(packet.Attributes()[1]->parameters[0]->name, "a"s);
    // The rejected part leaves no gap, so ok moves up to index 0.
    QCOMPARE(packet.Attributes()[2]->parameters.size(), std::size_t(1));
    QCOMPARE(packet.Attributes()[2]->parameters[0]->name, "ok"s);

    QVERIFY(!ParseAttribute("nothing"));
    QVERIFY(!ParseAttribute("Empty:"));
}

void TestPacket::body()
{
    CMsgPacket packet;
    // The blank line separates attributes from body. The count says 8 while 12 bytes follow the
    // first line: Parse works on all the text it gets, and cutting by count is left to
    // ExtractPacket.
    QVERIFY(packet.Parse("MSG 1 2 8\r\nA: b\r\n\r\nbody"));
    QCOMPARE(packet.Body().value_or("none"), "body"s);
    QCOMPARE(packet.Attributes().size(), std::size_t(1));
    QCOMPARE(packet.RawText(), "MSG 1 2 8\r\nA: b\r\n\r\nbody"s);

    // A second Parse must also clear the body and attributes left by the first.
    QVERIFY(packet.Parse("MIN a b\r\n"));
    QVERIFY(!packet.Body());
    QVERIFY(packet.Attributes().empty());
}

void TestPacket::outgoing()
{
    auto ent = MakeEntPacket(0, "abc");
    QVERIFY(ent);
    QCOMPARE(ent->data, "ENT 0 abc \r\n"s);
    QCOMPARE(ent->Length(), 12);
    // Blanks inside the token become %20, which keeps it a single word on the line.
    QCOMPARE(MakeEntPacket(3, "QL_CU=1; PROF=a b")->data, "ENT 3 QL_CU=1;%20PROF=a%20b \r\n"s);
    QCOMPARE(MakeOutPacket()->data, "OUT\r\n"s);
    // A sign-in token too long for the server's line buffer is not sent cut short.
    QVERIFY(!MakeEntPacket(1, std::string(4090, 'c')));
}

void TestPacket::commandTable()
{
    QCOMPARE(LookupCommand("ENT"), int(kCommandEnt));
    QCOMPARE(LookupCommand("MIN"), 10002);
    QCOMPARE(LookupCommand("OUT"), 10001);
    QCOMPARE(LookupCommand("ANN"), 10003);
    // ExtractPacket treats MSG specially, yet the command lookup has no code for it. Matching is
    // also case-sensitive, as the next check shows.
    QCOMPARE(LookupCommand("MSG"), int(kCommandUnknown));
    QCOMPARE(LookupCommand("ent"), int(kCommandUnknown));
    QCOMPARE(LookupCommand(""), int(kCommandUnknown));
}

// Packets leave in the order they were pushed, and popping an empty queue gives a null result
// instead of waiting.
void TestPacket::sendQueue()
{
    CSQueue<CPacket> queue;
    QVERIFY(!queue.Pop());
    queue.Push(MakeEntPacket(0, "a"));
    queue.Push(MakeOutPacket());
    QCOMPARE(queue.Count(), std::size_t(2));
    QCOMPARE(queue.Pop()->data, "ENT 0 a \r\n"s);
    QCOMPARE(queue.Pop()->data, "OUT\r\n"s);
    QVERIFY(queue.IsEmpty());

    queue.Push(MakeOutPacket());
    queue.Clear();
    QVERIFY(!queue.Pop());

    CQueue<CPacket> plain;
    plain.Push(MakeOutPacket());
    // AddHead puts ENT in front of the OUT already queued, so Pop returns ENT first and RemoveHead
    // then drops OUT.
    plain.AddHead(MakeEntPacket(1, "x"));
    QCOMPARE(plain.Pop()->data, "ENT 1 x \r\n"s);
    QVERIFY(plain.RemoveHead());
    QVERIFY(!plain.RemoveHead());
}

// No widgets are used, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestPacket)
#include "tst_packet.moc"
