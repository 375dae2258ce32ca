/*
 * Finds the agreed word in a calendar page address and turns it into a result that says whether to
 * cancel the navigation and what to do instead. One ordered table serves both directions, address
 * to word and word to text. Matching walks the table, cuts the parameters by position out of the
 * text after the word and returns at the first hit; only the single-list words can pass on to
 * later entries. Nothing is acted on or stored here: the program-opened flag comes in as an
 * argument and its new value goes back in the result.
 */
#include "pagehost/pageaddress.h"

namespace {

struct WordEntry
{
    PageWord word;
    const char16_t *text;
};

// Table order is the priority, wherever the words stand in the address: one holding both "#top"
// and "event/edit" counts as event/edit. No text is contained in another; the leading "#" keeps
// "#receive_invitation" out of "#share_receive_invitation".
const WordEntry kWords[] = {
    {PageWord::EventNew, u"event/new"},
    {PageWord::Cursor, u"?cursor="},
    {PageWord::EventTooltip, u"event/tooltip"},
    {PageWord::EventEdit, u"event/edit"},
    {PageWord::MemorialEdit, u"memorial/edit"},
    {PageWord::TodoNew, u"todo/new"},
    {PageWord::TodoEdit, u"todo/edit"},
    {PageWord::TodoSubEdit, u"todo/sub/edit"},
    {PageWord::ModeMax, u"mode=max"},
    {PageWord::ModeRightHide, u"mode=righthide"},
    {PageWord::ModeRightShow, u"mode=rightshow"},
    {PageWord::ModeLeftHide, u"mode=lefthide"},
    {PageWord::ModeLeftShow, u"mode=leftshow"},
    {PageWord::ModeTodoView, u"mode=TodoView"},
    {PageWord::ModeEventView, u"mode=EventView"},
    {PageWord::ModeAllView, u"mode=AllView"},
    {PageWord::TodaySchedule, u"#today_schedule"},
    {PageWord::ReceiveInvitation, u"#receive_invitation"},
    {PageWord::TodoView, u"#todo_view"},
    {PageWord::Top, u"#top"},
    {PageWord::ShareReceiveInvitation, u"#share_receive_invitation"},
};

QString WithoutHyphens(QString text)
{
    return text.remove(u'-');
}

} // namespace

QString PageWordText(PageWord word)
{
    for (const WordEntry &entry : kWords) {
        if (entry.word == word)
            return QString::fromUtf16(entry.text);
    }
    return QString();
}

PageAddressMatch MatchPageAddress(const QString &address, bool programOpened)
{
    PageAddressMatch match;
    match.programOpened = programOpened;

    for (const WordEntry &entry : kWords) {
        const QStringView word(entry.text);
        const qsizetype at = address.indexOf(word);
        if (at < 0)
            continue;
        // The tail starts one character after the word: that character is the separator, normally "/".
        const qsizetype wordEnd = at + word.size();
        // An address that ends with the word gives an empty tail, because mid() past the end
        // returns an empty string.
        const QString tail = address.mid(wordEnd + 1);
        match.word = entry.word;
        match.cancel = true;

        switch (entry.word) {
        case PageWord::EventNew:
            // "event/new/2024-05-17" gives "20240517".
            match.date = WithoutHyphens(tail.left(10));
            return match;
        case PageWord::Cursor:
            match.tooltipText = address;
            return match;
        case PageWord::EventTooltip:
            if (tail == u"out=true") {
                match.tooltipOut = true;
            } else {
                // Skips four characters after the word, the separator included. Of the percent
                // escapes only "%20" is decoded.
                match.tooltipText = address.mid(wordEnd + 4);
                match.tooltipText.replace(QStringLiteral("%20"), QStringLiteral(" "));
            }
            return match;
        case PageWord::EventEdit: {
            const qsizetype slash = tail.indexOf(u'/');
            if (slash < 0) {
                match.id = tail;
            } else {
                match.id = tail.left(slash);
                // Cut by fixed widths: the second slash is not searched for, so the start has to
                // be exactly 19 characters. In "7/2024-05-17T09:00:00/2024-05-17T10:30:00" the
                // slash is at 1, the start begins at 2 and becomes "20240517T09:00:00", and the
                // end begins at 1 + 21 = 22.
                match.start = WithoutHyphens(tail.mid(slash + 1, 19));
                match.end = WithoutHyphens(tail.mid(slash + 21, 19));
            }
            return match;
        }
        case PageWord::MemorialEdit: {
            const qsizetype slash = tail.indexOf(u'/');
            if (slash < 0) {
                match.id = tail;
            } else {
                match.id = tail.left(slash);
                match.date = WithoutHyphens(tail.mid(slash + 1, 19));
            }
            return match;
        }
        case PageWord::TodoNew:
            match.parentId = tail;
            match.subItem = !tail.isEmpty();
            return match;
        case PageWord::TodoEdit:
            match.id = tail;
            return match;
        case PageWord::TodoSubEdit: {
            const qsizetype slash = tail.indexOf(u'/');
            match.id = slash < 0 ? tail : tail.left(slash);
            // "7/3" is item 7 under parent 3; without a slash the parent stays empty.
            match.parentId = slash < 0 ? QString() : tail.mid(slash + 1);
            match.subItem = true;
            return match;
        }
        case PageWord::ModeMax:
            match.layout = PageLayout::Max;
            return match;
        case PageWord::ModeRightHide:
            match.layout = PageLayout::NarrowHide;
            return match;
        case PageWord::ModeRightShow:
            match.layout = PageLayout::RightShow;
            return match;
        case PageWord::ModeLeftHide:
            match.layout = PageLayout::LeftHide;
            return match;
        case PageWord::ModeLeftShow:
            match.layout = PageLayout::LeftShow;
            return match;
        case PageWord::ModeTodoView:
        case PageWord::ModeEventView:
        case PageWord::ModeAllView:
            if (!match.programOpened) {
                // The user picked a single list: remember it for the next switch to mini mode.
                match.storeOpenUrl = true;
                return match;
            }
            // The program's own navigation to the remembered list arriving: lay the window out for it and
            // go on with the next word, so that in the end it is let through.
            if (entry.word != PageWord::ModeAllView)
                match.layout = PageLayout::NarrowList;
            // The flag covers one arrival: once it is cleared, the next single-list address counts
            // as the user's choice. A "#" word later in the table can still cancel this
            // navigation.
            match.programOpened = false;
            match.cancel = false;
            continue;
        case PageWord::TodaySchedule:
            match.browserPath = QStringLiteral("/sharp/today_schedule");
            break;
        case PageWord::ReceiveInvitation:
            match.browserPath = QStringLiteral("/sharp/receive_invitation");
            break;
        case PageWord::TodoView:
            match.browserPath = QStringLiteral("/sharp/todo_view");
            break;
        case PageWord::Top:
            match.browserPath = QString();
            break;
        case PageWord::ShareReceiveInvitation:
            match.browserPath = QStringLiteral("/sharp/share_receive_invitation");
            break;
        case PageWord::Other:
            break;
        }
        // Reached by the "#" words, which break out of the switch. The cancel flag is still true,
        // so the page stays where it is while the browser gets the path.
        match.openInBrowser = true;
        return match;
    }

    // A single-list word that fell through also ends here, and the layout and cleared flag it set
    // are kept.
    match.word = PageWord::Other;
    match.cancel = false;
    // The colon belongs to the prefix, so an "https:" address does not raise the flag.
    match.setBusy = address.startsWith(u"http:", Qt::CaseInsensitive);
    return match;
}
