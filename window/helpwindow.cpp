// The help window: a browser over the help document and a Close button, and the check of what it lays out.
#include "helpwindow.h"

#include "fileio.h"

#include <QDialogButtonBox>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QVector>
#include <algorithm>
#include <iterator>

namespace qim {

namespace {

struct TElement {
    const char* Name;
    bool Block; // breaks a word, and a line of the text alone
    bool Void;  // has no end tag
};

// The elements a help text needs. Anything else (an image, a style sheet, a frame, a form, a font) is what
// the viewer would load from elsewhere or lay out slowly, and makes the document shown as its text alone.
constexpr TElement Elements[] = {
    {"html", true, false},    {"head", true, false},  {"title", true, false},   {"meta", true, true},
    {"body", true, false},    {"h1", true, false},    {"h2", true, false},      {"h3", true, false},
    {"h4", true, false},      {"h5", true, false},    {"h6", true, false},      {"p", true, false},
    {"br", true, true},       {"hr", true, true},     {"div", true, false},     {"blockquote", true, false},
    {"ul", true, false},      {"ol", true, false},    {"li", true, false},      {"dl", true, false},
    {"dt", true, false},      {"dd", true, false},    {"table", true, false},   {"thead", true, false},
    {"tbody", true, false},   {"tr", true, false},    {"td", true, false},      {"th", true, false},
    {"caption", true, false}, {"a", false, false},    {"b", false, false},      {"i", false, false},
    {"u", false, false},      {"em", false, false},   {"strong", false, false}, {"code", false, false},
    {"tt", false, false},     {"kbd", false, false},  {"small", false, false},  {"sub", false, false},
    {"sup", false, false},    {"span", false, false},
};

// Elements that HTML ends when another of the same name starts.
bool EndsItself(const QString& Name)
{
    for (const char* N : {"p", "li", "dt", "dd", "tr", "td", "th"})
        if (Name == QLatin1String(N))
            return true;
    return false;
}

const TElement* FindElement(const QString& Name)
{
    const auto It = std::find_if(std::begin(Elements), std::end(Elements),
                                 [&](const TElement& E) { return Name == QLatin1String(E.Name); });
    return It == std::end(Elements) ? nullptr : It;
}

// An attribute a help text may use, with a value that does nothing costly: links within the document
// only, and small numbers for a table's lines and spacing; no cell that spans rows or columns, which costs
// the layout far more than the rest of a table.
bool AllowedAttribute(const QString& Name, const QString& Value)
{
    if (Name == QLatin1String("name") || Name == QLatin1String("id") || Name == QLatin1String("charset"))
        return true;
    if (Name == QLatin1String("href"))
        return Value.startsWith(QLatin1Char('#'));
    for (const char* Number : {"border", "cellpadding", "cellspacing"})
        if (Name == QLatin1String(Number))
            return !Value.isEmpty() && Value.size() <= 2 &&
                   std::all_of(Value.begin(), Value.end(), [](QChar C) { return C.isDigit(); });
    if (Name == QLatin1String("align") || Name == QLatin1String("valign"))
        for (const char* Where : {"left", "right", "center", "justify", "top", "middle", "bottom"})
            if (Value.compare(QLatin1String(Where), Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

// Where a line may break between two characters: white space, and the scripts written without spaces.
bool BreaksWord(char16_t C)
{
    return C == u' ' || C == u'\t' || C == u'\n' || C == u'\r' || C == u'\f' || C == 0x200B || C == 0x2028 ||
           C == 0x2029 || (C >= 0x2E80 && C < 0xA000) || (C >= 0xF900 && C < 0xFB00);
}

struct TTag {
    QString Name; // in lower case
    bool End = false;
    bool SelfClosing = false;
    bool Allowed = true; // every attribute allowed
};

qsizetype SkipSpaces(const QString& Html, qsizetype J)
{
    while (J < Html.size() && Html[J].isSpace())
        ++J;
    return J;
}

// The attribute that starts at Html[J], J moved past it: its name in lower case and its value; false when
// a quoted value has no end.
bool ReadAttribute(const QString& Html, qsizetype& J, QString& Name, QString& Value)
{
    const qsizetype N = Html.size();
    const qsizetype Start = J;
    while (J < N && !Html[J].isSpace() && Html[J] != u'=' && Html[J] != u'>' && Html[J] != u'/')
        ++J;
    Name = Html.mid(Start, J - Start).toLower();
    Value.clear();
    J = SkipSpaces(Html, J);
    if (J >= N || Html[J] != u'=')
        return true;
    J = SkipSpaces(Html, J + 1);
    if (J < N && (Html[J] == u'"' || Html[J] == u'\'')) {
        const qsizetype Close = Html.indexOf(Html[J], J + 1);
        if (Close < 0)
            return false;
        Value = Html.mid(J + 1, Close - J - 1);
        J = Close + 1;
        return true;
    }
    const qsizetype ValueStart = J;
    while (J < N && !Html[J].isSpace() && Html[J] != u'>')
        ++J;
    Value = Html.mid(ValueStart, J - ValueStart);
    return true;
}

// The tag that starts at Html[I] ('<'), I moved past its '>'; false when it has no '>'.
bool ReadTag(const QString& Html, qsizetype& I, TTag& Tag)
{
    const qsizetype N = Html.size();
    qsizetype J = I + 1;
    Tag.End = J < N && Html[J] == u'/';
    if (Tag.End)
        ++J;
    const qsizetype NameStart = J;
    while (J < N && (Html[J].isLetterOrNumber() || Html[J] == u'-'))
        ++J;
    Tag.Name = Html.mid(NameStart, J - NameStart).toLower();
    for (;;) {
        while (J < N && (Html[J].isSpace() || Html[J] == u'/'))
            Tag.SelfClosing = Html[J++] == u'/';
        if (J >= N)
            return false;
        if (Html[J] == u'>') {
            I = J + 1;
            return true;
        }
        QString Name, Value;
        if (!ReadAttribute(Html, J, Name, Value))
            return false;
        Tag.Allowed = Tag.Allowed && AllowedAttribute(Name, Value);
    }
}

// The character an entity at Html[I] ('&') stands for, I moved past it; a '&' that starts none stands
// for itself.
QString ReadEntity(const QString& Html, qsizetype& I)
{
    const qsizetype Semicolon = Html.indexOf(u';', I + 1);
    if (Semicolon < 0 || Semicolon - I > 10) {
        ++I;
        return QStringLiteral("&");
    }
    const QString Name = Html.mid(I + 1, Semicolon - I - 1);
    I = Semicolon + 1;
    bool Ok = false;
    if (Name.startsWith(u'#')) {
        const bool Hex = Name.size() > 1 && (Name[1] == u'x' || Name[1] == u'X');
        const char32_t Code = Name.mid(Hex ? 2 : 1).toUInt(&Ok, Hex ? 16 : 10);
        return Ok && Code > 0 && Code <= 0x10FFFF ? QString::fromUcs4(&Code, 1) : QString(QChar(0xFFFD));
    }
    static const std::pair<const char*, char16_t> Named[] = {
        {"amp", u'&'},     {"lt", u'<'},       {"gt", u'>'},     {"quot", u'"'},    {"apos", u'\''},
        {"nbsp", 0x00A0},  {"middot", 0x00B7}, {"copy", 0x00A9}, {"times", 0x00D7}, {"mdash", 0x2014},
        {"ndash", 0x2013}, {"hellip", 0x2026}, {"rarr", 0x2192}, {"larr", 0x2190},
    };
    for (const auto& [Entity, Character] : Named)
        if (Name == QLatin1String(Entity))
            return QString(QChar(Character));
    return QLatin1Char('&') + Name + QLatin1Char(';');
}

// What of a text costs the layout most: its longest word, its combining marks (accents and the like, each
// shaped onto the character before it) and its lines.
struct TTextCost {
    int Word = 0, LongestWord = 0;
    int MarkRun = 0, LongestMarkRun = 0, Marks = 0;
    int Lines = 0;

    void Add(QChar C)
    {
        Word = BreaksWord(C.unicode()) ? 0 : Word + 1;
        LongestWord = std::max(LongestWord, Word);
        MarkRun = C.isMark() ? MarkRun + 1 : 0;
        Marks += MarkRun > 0;
        LongestMarkRun = std::max(LongestMarkRun, MarkRun);
    }
    void Add(const QString& Text)
    {
        for (const QChar C : Text)
            Add(C);
    }
    bool Within() const
    {
        return LongestWord <= MaxHelpWordLength && LongestMarkRun <= MaxHelpMarksInARow &&
               Marks <= MaxHelpMarks && Lines <= MaxHelpLines;
    }
    // Why a text beyond the limits is not shown.
    QString Refusal() const
    {
        if (LongestWord > MaxHelpWordLength)
            return QStringLiteral("it holds a word of more than %1 characters").arg(MaxHelpWordLength);
        if (LongestMarkRun > MaxHelpMarksInARow || Marks > MaxHelpMarks)
            return QStringLiteral(
                "it holds more accents and other combining marks than the help viewer shows");
        return QStringLiteral("it holds more than %1 lines").arg(MaxHelpLines);
    }
};

TTextCost CostOfText(const QString& Text)
{
    TTextCost Cost;
    Cost.Add(Text);
    Cost.Lines = Text.isEmpty() ? 0 : static_cast<int>(Text.count(u'\n')) + !Text.endsWith(u'\n');
    return Cost;
}

// One pass over a document: whether it keeps to the elements and limits laid out as HTML, and its text
// alone, a line for each block, for when it does not.
class THelpScan {
public:
    explicit THelpScan(const QString& Html) : Html(Html)
    {
        for (qsizetype I = 0; I < Html.size();)
            if (!Step(I))
                break;
    }

    bool LaidOutAsHtml() const
    {
        return Simple && Cost.Within() && Deepest <= MaxHelpNesting && Elements <= MaxHelpElements &&
               ListItems <= MaxHelpListItems && Cells <= MaxHelpTableCells && TableText <= MaxHelpTableText;
    }
    const QString& Text() const { return PlainText; }

private:
    const QString& Html;
    bool Simple = true;
    TTextCost Cost; // of the text as laid out, lines aside
    int Elements = 0, ListItems = 0, Cells = 0, Tables = 0, Deepest = 0;
    qsizetype TableText = 0;
    QVector<QString> Open;
    QString PlainText;
    int Hidden = 0; // inside a head, style or script, whose text is not shown

    // Reads what starts at Html[I], I moved past it; false at a tag without its end, the rest then text.
    bool Step(qsizetype& I)
    {
        const qsizetype N = Html.size();
        if (Html[I] == u'<' && I + 1 < N && Html[I + 1] == u'!') {
            // A comment, or a declaration such as the document type: nothing laid out.
            const bool Comment = Html.mid(I, 4) == QLatin1String("<!--");
            const qsizetype End = Comment ? Html.indexOf(QLatin1String("-->"), I + 4) : Html.indexOf(u'>', I);
            I = End < 0 ? N : End + (Comment ? 3 : 1);
            return true;
        }
        if (Html[I] == u'<' && I + 1 < N && (Html[I + 1].isLetter() || Html[I + 1] == u'/')) {
            const qsizetype Start = I;
            TTag Tag;
            if (!ReadTag(Html, I, Tag)) {
                Simple = false;
                PlainText += Html.mid(Start);
                return false;
            }
            OnTag(Tag);
            return true;
        }
        OnCharacter(Html[I] == u'&' ? ReadEntity(Html, I) : QString(Html[I++]));
        return true;
    }

    void EndLine()
    {
        if (!PlainText.isEmpty() && !PlainText.endsWith(u'\n'))
            PlainText += u'\n';
    }

    void OnTag(const TTag& Tag)
    {
        const TElement* Element = FindElement(Tag.Name);
        if (Tag.Name == QLatin1String("head") || Tag.Name == QLatin1String("style") ||
            Tag.Name == QLatin1String("script"))
            Hidden = std::max(0, Hidden + (Tag.End ? -1 : 1));
        Simple = Simple && Element && Tag.Allowed;
        if (!Element || Element->Block) {
            Cost.Add(QChar(u'\n'));
            if (Tag.Name == QLatin1String("br"))
                PlainText += u'\n';
            else
                EndLine();
        }
        if (!Element)
            return;
        if (Tag.End)
            Close(Tag.Name);
        else
            Start(*Element, Tag.SelfClosing);
    }

    void Close(const QString& Name)
    {
        const auto Match = std::find(Open.rbegin(), Open.rend(), Name);
        if (Match == Open.rend())
            return;
        if (Name == QLatin1String("table"))
            --Tables;
        Open.erase(std::prev(Match.base()), Open.end());
    }

    void Start(const TElement& Element, bool SelfClosing)
    {
        const QLatin1String Name(Element.Name);
        ++Elements;
        ListItems += Name == QLatin1String("li");
        Cells += Name == QLatin1String("td") || Name == QLatin1String("th");
        if (Name == QLatin1String("table") && ++Tables > 1)
            Simple = false; // a table in a table: each level multiplies the layout's time
        if (Element.Void || SelfClosing)
            return;
        if (EndsItself(Name) && !Open.isEmpty() && Open.last() == Name)
            Open.removeLast();
        Open.append(Name);
        Deepest = std::max(Deepest, static_cast<int>(Open.size()));
    }

    void OnCharacter(const QString& Character)
    {
        const bool Space = Character.size() == 1 && Character[0].isSpace() && Character[0] != QChar(0x00A0);
        if (Hidden == 0 && !Space)
            PlainText += Character;
        else if (Hidden == 0 && !PlainText.isEmpty() && !PlainText.endsWith(u' ') &&
                 !PlainText.endsWith(u'\n'))
            PlainText += u' ';
        Cost.Add(Space ? QString(QChar(u' ')) : Character);
        if (Tables > 0)
            TableText += Character.size();
    }
};

} // namespace

THelpContent HelpContentFor(const QString& Html)
{
    const THelpScan Scan(Html);
    if (Scan.LaidOutAsHtml())
        return {THelpContent::TKind::Html, Html, QString()};
    const TTextCost Cost = CostOfText(Scan.Text());
    if (!Cost.Within())
        return {THelpContent::TKind::Refused, QString(), Cost.Refusal()};
    return {THelpContent::TKind::PlainText, Scan.Text(), QString()};
}

std::optional<QString> ReadHelpFile(const QString& HelpFile, QString& Html)
{
    const auto Refuse = [&](const QString& Reason) {
        return QStringLiteral("The help file %1 cannot be opened: %2.").arg(ShownFileName(HelpFile), Reason);
    };
    QByteArray Bytes;
    if (const auto Failure = ReadFileBytes(HelpFile, MaxHelpFileBytes, Bytes, TLongFile::Refuse))
        return Refuse(*Failure);
    const QString Read = QString::fromUtf8(Bytes);
    const THelpContent Content = HelpContentFor(Read);
    if (Content.Kind == THelpContent::TKind::Refused)
        return Refuse(Content.Reason);
    Html = Read;
    return std::nullopt;
}

THelpWindow::THelpWindow(QWidget* Parent) : QWidget(Parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("QIM Help"));
    resize(560, 480);

    Browser = new QTextBrowser(this);
    // A link leads within the document only: the browser would otherwise open whatever file a link
    // names, a device or a FIFO included, and wait on it.
    Browser->setOpenExternalLinks(false);
    Browser->setOpenLinks(false);
    connect(Browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& Link) {
        if (Link.scheme().isEmpty() && Link.path().isEmpty() && Link.hasFragment())
            Browser->scrollToAnchor(Link.fragment());
    });
    Buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QWidget::close);

    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(Browser);
    Layout->addWidget(Buttons);

    // Shortcuts of the whole window rather than a key handler: the browser, which has the focus, would
    // otherwise see the keys first.
    for (const QKeySequence& Key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* Shortcut = new QShortcut(Key, this);
        connect(Shortcut, &QShortcut::activated, this, &QWidget::close);
    }
}

void THelpWindow::ShowTopic(const QString& Html, const QString& Topic)
{
    const THelpContent Content = HelpContentFor(Html);
    switch (Content.Kind) {
    case THelpContent::TKind::Html:
        Browser->setHtml(Content.Text);
        break;
    case THelpContent::TKind::PlainText:
        Browser->setPlainText(Content.Text);
        break;
    case THelpContent::TKind::Refused:
        Browser->setPlainText(Content.Reason);
        break;
    }
    show();
    raise();
    activateWindow();
    Browser->setFocus();
    Browser->scrollToAnchor(Topic);
}

} // namespace qim
