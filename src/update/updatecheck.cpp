/*
 * Compares the version recorded in updater.xml with the one published at its versionurl, and
 * starts the updater named there. ReadValue takes a value from the user's copy, or from the
 * program copy if the user's cannot be loaded, while versionurl is read from the program copy
 * alone. CheckForUpdate must run before LaunchUpdater, since it sets m_parameter, the updater's
 * one argument.
 */
#include "update/updatecheck.h"

#include "orvokit/httpclient.h"
#include "orvokit/markupstl.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {
const QString kErrorCaption = u"에러"_s;
// Starts with a colon because the error number is put in front of it, as in "1002: ...".
const QString kReinstall = u": 설치중에 파일이 손상되었습니다.\nOrvoplan를 재설치 해주시기 바랍니다."_s;
const QString kNoVersion = u"버전 정보를 읽을 수 없습니다.\n Error NO(%1)"_s;
const QString kNoConnection =
    u"1001: 현재 인터넷 연결이 끊어져 있거나 지금 접속하신 곳에서\nOrvoplan가 차단되어 "
    u"있습니다. 인터넷 연결을 다시 하시거나\n담당 네트워크 운영자에게 문의해주시기 바랍니다."_s;
const QString kUpdateCaption = u"Orvoplan 업데이트"_s;
const QString kUpdateQuestion =
    u"기능을 개선한 버전이 나왔습니다.\r\n확인 버튼을 누르고 업데이트해 주세요."_s;
const QString kFileName = u"updater.xml"_s;

// `loaded` tells an unreadable file from one that lacks the child, which ReadValue needs for its
// fallback and its error number. True means the child exists, even if its text is empty.
bool LoadChild(const QString &path, const QString &name, bool &loaded, QString &text)
{
    CMarkupSTL xml;
    loaded = !path.isEmpty() && xml.Load(path);
    if (!loaded || !xml.FindElem() || !xml.FindChildElem(name))
        return false;
    text = xml.GetChildData();
    return true;
}
} // namespace

// `http` is kept by reference, so it must outlive this object.
CUpdateCheck::CUpdateCheck(HttpContext &http, QString documentsFile, QString programDir, Messenger messenger,
                           QString serviceRoot)
    : m_http(http)
    , m_documentsFile(std::move(documentsFile))
    , m_programDir(std::move(programDir))
    , m_messenger(std::move(messenger))
    , m_serviceRoot(std::move(serviceRoot))
{
}

QString CUpdateCheck::DefaultDocumentsFile()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // LoadChild treats an empty path as not loadable, so ReadValue then turns to the program copy.
    return documents.isEmpty() ? QString() : QDir(documents).filePath(u"Orvo/"_s + kFileName);
}

QString CUpdateCheck::ProgramFile() const
{
    return QDir(m_programDir).filePath(kFileName);
}

void CUpdateCheck::ShowError(const QString &text)
{
    if (m_messenger)
        m_messenger(kErrorCaption, text, 0);
}

QString CUpdateCheck::ReadValue(Value value)
{
    const QString name = value == Value::Version ? u"version"_s : u"updater"_s;
    bool documentsLoaded = false;
    QString text;
    if (LoadChild(m_documentsFile, name, documentsLoaded, text))
        return text;
    // The program-folder copy is read only when the user's copy cannot be loaded at all.
    bool programLoaded = false;
    if (!documentsLoaded && LoadChild(ProgramFile(), name, programLoaded, text))
        return text;

    // Which case failed: 0 the user's copy lacks it, 1 only the program copy loads and lacks it, 2 neither.
    const int which = documentsLoaded ? 0 : (programLoaded ? 1 : 2);
    // A version missing from the user's copy gives 1002 + 0 = 1002; an updater name with neither
    // file loadable gives 1004 + 2 = 1006.
    if (value == Value::Version)
        ShowError(QString::number(1002 + which) + kReinstall);
    else
        ShowError(kNoVersion.arg(1004 + which));
    return {};
}

int CUpdateCheck::CheckForUpdate()
{
    const QString installed = ReadValue(Value::Version);
    if (installed.isEmpty())
        return kError;
    m_parameter = installed;

    CMarkupSTL local;
    if (!local.Load(ProgramFile()))
        return kNotChecked;
    if (!local.FindElem() || !local.FindChildElem(u"versionurl"_s)) {
        ShowError(u"1000"_s + kReinstall);
        return kError;
    }
    QString versionUrl = local.GetChildData().trimmed();
    // A bare path such as "/update/version.xml" gets the root put in front; a full address, or any
    // value when no root was given, is used as it stands.
    if (versionUrl.startsWith(u'/') && !m_serviceRoot.isEmpty())
        versionUrl = m_serviceRoot + versionUrl;

    QString published;
    bool found = false;
    {
        // The client lives only in this block, so it is gone before a dialog below can hold up the
        // program.
        CHttpClient client(m_http);
        if (client.Open(u"GET"_s, versionUrl, CHttpClient::kRequestFlags) && client.Send()) {
            CMarkupSTL reply;
            if (reply.SetDoc(client.ReadAll(CHttpClient::kCodePageUtf8)) && reply.FindElem(u"version"_s)) {
                published = reply.GetAttrib(u"current"_s);
                found = true;
            }
        }
    }
    if (!found) {
        ShowError(kNoConnection);
        return kError;
    }

    const QLocale locale;
    // Only equality is tested, ignoring letter case: "1.2A" matches "1.2a", while any other
    // difference, even a lower published number, leads to the question.
    if (locale.toLower(published) == locale.toLower(installed))
        return kUpToDate;
    // Without a messenger nobody can agree, so the result is kUpToDate.
    const bool agreed = m_messenger && m_messenger(kUpdateCaption, kUpdateQuestion, 0);
    return agreed ? kUpdateAgreed : kUpToDate;
}

QString CUpdateCheck::UpdaterPath(const QString &programDir, const QString &name)
{
    const QString trimmed = name.trimmed();
    // Any separator or colon is refused, so "sub/updater.exe" fails even if that file exists.
    if (trimmed.isEmpty() || trimmed == u"."_s || trimmed == u".."_s || trimmed.contains(u'/') ||
        trimmed.contains(u'\\') || trimmed.contains(u':') || QDir::isAbsolutePath(trimmed))
        return {};
    const QDir dir(programDir);
    const QFileInfo file(dir.filePath(trimmed));
    // A link in the program folder that leads out of it is refused too.
    if (!file.isFile() || QFileInfo(file.canonicalFilePath()).absolutePath() !=
                              QFileInfo(dir.canonicalPath()).absoluteFilePath())
        return {};
    return file.absoluteFilePath();
}

bool CUpdateCheck::StartDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool CUpdateCheck::LaunchUpdater(const Launcher &launch)
{
    const QString name = ReadValue(Value::Updater);
    if (name.isEmpty())
        return false;
    const QString path = UpdaterPath(m_programDir, name);
    if (path.isEmpty())
        return false;
    // An empty `launch` falls back to StartDetached. Before CheckForUpdate has stored a version,
    // the argument is an empty string.
    return launch ? launch(path, {m_parameter}) : StartDetached(path, {m_parameter});
}
