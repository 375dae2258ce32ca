#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace orvosvc {

// Builds the service's XML replies: UTF-8, one element per line, text and attributes escaped.
class XmlWriter
{
public:
    explicit XmlWriter(const char *root);
    XmlWriter &Open(const char *name);
    XmlWriter &Close();
    XmlWriter &Element(const char *name, const QString &text);
    XmlWriter &Element(const char *name, qint64 value);
    XmlWriter &Empty(const char *name, std::initializer_list<std::pair<const char *, QString>> attributes);
    // Closes every open element and answers the document.
    QByteArray Finish();

    static QByteArray Escape(const QString &text);

private:
    QByteArray m_out;
    QList<QByteArray> m_open;
};

// <root><ERROR TYPE=".." URL=".."/></root>; `type` 0 leaves TYPE out.
QByteArray ErrorDocument(int type, const QString &url);

} // namespace orvosvc
