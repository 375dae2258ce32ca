// The request program: makes one exchange for the program that started it (see requestprocess.h). It loads
// libcurl first, while its caller is still deciding the exchange, then reads the exchange from its standard
// input until that ends, makes it and writes the reply to its standard output.

#include "orvokit/curlexchange.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

int main()
{
    CurlExchange curl;
    curl.Open();

    QFile in;
    QFile out;
    if (!in.open(stdin, QIODevice::ReadOnly) || !out.open(stdout, QIODevice::WriteOnly))
        return 2;
    HttpExchange exchange;
    const HttpReply reply = HttpExchange::Decode(in.readAll(), exchange)
                                ? curl.Perform(exchange)
                                : HttpReply::Failure(QStringLiteral("the exchange could not be read"));
    const QByteArray bytes = reply.Encode();
    const bool written = out.write(bytes) == bytes.size() && out.flush();
    // The caller reads until the output is closed (input and output are one connection): closed here, it
    // need not wait for the end. Nothing is left to do, so the end skips the libraries' clean-up (OpenSSL's
    // among them), which would only compete with the caller for the processor.
    in.close();
    out.close();
    std::fclose(stdin);
    std::fclose(stdout);
    std::_Exit(written ? 0 : 1);
}
