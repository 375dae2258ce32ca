/*
 * Appends XML text to one growing buffer while a stack of open element names supplies both the
 * indentation and the closing tags. The constructor opens the root, calls can be chained, and
 * Finish closes what is still open and hands out the document. Values are escaped; element and
 * attribute names are written as given, so they must be valid XML names.
 */
#include "xmlwriter.h"

namespace orvosvc {

XmlWriter::XmlWriter(const char *root)
{
    m_out.reserve(1024);
    m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    Open(root);
}

XmlWriter &XmlWriter::Open(const char *name)
{
    // The indent is two spaces per element already open, taken before the push: the root gets 0,
    // its child 2.
    m_out += QByteArray(m_open.size() * 2, ' ') + '<' + name + ">\n";
    m_open.append(name);
    return *this;
}

XmlWriter &XmlWriter::Close()
{
    if (m_open.isEmpty())
        return *this;
    // The name is popped before the indent is computed, which lines the closing tag up with its
    // opening one.
    const QByteArray name = m_open.takeLast();
    m_out += QByteArray(m_open.size() * 2, ' ') + "</" + name + ">\n";
    return *this;
}

XmlWriter &XmlWriter::Element(const char *name, const QString &text)
{
    m_out += QByteArray(m_open.size() * 2, ' ') + '<' + name + '>' + Escape(text) + "</" + name + ">\n";
    return *this;
}

XmlWriter &XmlWriter::Element(const char *name, qint64 value)
{
    return Element(name, QString::number(value));
}

XmlWriter &XmlWriter::Empty(const char *name,
                            std::initializer_list<std::pair<const char *, QString>> attributes)
{
    m_out += QByteArray(m_open.size() * 2, ' ') + '<' + name;
    for (const auto &a : attributes)
        m_out += QByteArray(" ") + a.first + "=\"" + Escape(a.second) + '"';
    m_out += "/>\n";
    return *this;
}

QByteArray XmlWriter::Finish()
{
    // Closes from the innermost element outwards. A second call finds the stack empty and returns
    // the same document.
    while (!m_open.isEmpty())
        Close();
    return m_out;
}

QByteArray XmlWriter::Escape(const QString &text)
{
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        // Bytes of multi-byte UTF-8 characters are 0x80 or higher and pass through. The cast
        // matters where char is signed: such a byte would be negative, count as below 0x20 and
        // turn into a space.
        default:
            // Control characters other than tab and line breaks are not allowed in XML 1.0.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
                out += ' ';
            else
                out += c;
        }
    }
    return out;
}

QByteArray ErrorDocument(int type, const QString &url)
{
    XmlWriter xml("response");
    if (type != 0)
        xml.Empty("ERROR", {{"TYPE", QString::number(type)}, {"URL", url}});
    else
        xml.Empty("ERROR", {{"URL", url}});
    return xml.Finish();
}

} // namespace orvosvc
