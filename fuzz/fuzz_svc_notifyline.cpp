// The local service's notification connection: a byte stream cut into lines in arbitrary reads, each line
// answered as the server answers it, against a store that knows one session.
#include "clock.h"
#include "notifyserver.h"
#include "servicestore.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace orvosvc;

namespace {

struct World
{
    World()
    {
        clock.Pin(QDateTime(QDate(2009, 2, 25), QTime(10, 0)));
        QString error;
        if (!store.Open(QStringLiteral(":memory:"), &error))
            abort();
        store.SeedDemo(clock.Now(), "pw");
        session = store.CreateSession(QString::fromLatin1(ServiceStore::kDemoAccount), clock.Now());
    }
    AdjustableClock clock;
    ServiceStore store;
    Session session;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static World world;
    const std::size_t chunk = size > 0 ? std::size_t(data[0] % 32) + 1 : 1;
    QByteArray buffer;
    NotifyLineState state;
    const char *bytes = reinterpret_cast<const char *>(data);
    for (std::size_t at = 0; at < size; at += chunk) {
        buffer.append(bytes + at, qsizetype(std::min(chunk, size - at)));
        QByteArray line;
        while (NotifyServer::TakeLine(buffer, &line)) {
            // "@S" stands for the known session's cookie string, so the fuzzer reaches the signed-in branch.
            line.replace("@S", ("QL_CU=" + world.session.token + ";%20TS=" + world.session.stamp).toUtf8());
            const QByteArray reply = NotifyServer::AnswerLine(state, line, world.store, world.clock,
                                                              QStringLiteral("127.0.0.1:1"));
            // A reply is one line or nothing: nothing the client sent can make it two commands.
            if (!reply.isEmpty() && (reply.count('\n') != 1 || !reply.endsWith("\r\n")))
                abort();
        }
        if (buffer.size() >= NotifyServer::kMaxLine)
            return 0; // the server drops the connection here
    }
    // A mail word never breaks the line or the word list.
    const QByteArray word =
        NotifyServer::Word(QString::fromUtf8(bytes, qsizetype(size)), QStringLiteral("x"));
    if (word.contains('\r') || word.contains('\n') || word.contains(' ') || word.isEmpty())
        abort();
    return 0;
}
