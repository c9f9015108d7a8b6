// The compact node tree underneath the XML document: sibling and attribute
// links kept as arena references, the per-arena name table, the cursor that
// keeps walking by index linear, standalone trees in private arenas, large
// trees spanning many chunks, and reading a document from any kind of stream.
#include "spreadsheet/formats/xml/XmlDocument.h"

#include "support/QtPrinters.h"

#include <QBuffer>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

// Defined with the document tests.
void PrintTo(const TgmXMLString& s, std::ostream* os);

namespace {

// Children in order, walked forwards; the backward walk, Last, Count and
// GetItem must agree with it.
std::vector<TgmXMLNode*> CheckedChildren(const TgmXMLNode* parent)
{
    std::vector<TgmXMLNode*> forward;
    for (TgmXMLNode* c = parent->First(); c; c = c->Next()) {
        EXPECT_EQ(c->Parent(), parent);
        forward.push_back(c);
    }
    std::vector<TgmXMLNode*> backward;
    for (TgmXMLNode* c = parent->Last(); c; c = c->Prev())
        backward.insert(backward.begin(), c);
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(parent->Count(), int(forward.size()));
    for (int i = 0; i < int(forward.size()); ++i) {
        EXPECT_EQ(parent->GetItem(i), forward[size_t(i)]) << i;
        EXPECT_EQ(forward[size_t(i)]->Index(), i);
    }
    return forward;
}

QByteArray Names(const TgmXMLNode* parent)
{
    QByteArray out;
    for (TgmXMLNode* c = parent->First(); c; c = c->Next())
        out += c->Name().ToByteArray() + " ";
    return out.trimmed();
}

QByteArray AttributeNames(const TgmXMLNode* node)
{
    QByteArray out;
    for (TgmXMLNodeAttribute* a = node->Attributes().First(); a; a = a->Next())
        out += a->Name().ToByteArray() + "=" + a->Value().ToByteArray() + " ";
    return out.trimmed();
}

TEST(XmlTreeStructure, SiblingLinksSurviveDeletes)
{
    struct TCase
    {
        std::vector<int> Delete; // positions in the original order
        const char* Left;
    } cases[] = {
        {{0}, "b c d"},
        {{3}, "a b c"},
        {{1}, "a c d"},
        {{1, 2}, "a d"},
        {{0, 3}, "b c"},
        {{0, 1, 2, 3}, ""},
    };
    for (const TCase& c : cases) {
        TgmXMLDocument doc;
        TgmXMLNode* r = doc.AddChild("r");
        std::vector<TgmXMLNode*> kids;
        for (const char* n : {"a", "b", "c", "d"})
            kids.push_back(r->AddChild(n));
        for (int i : c.Delete)
            delete kids[size_t(i)];
        EXPECT_EQ(Names(r), c.Left);
        CheckedChildren(r);
        // Appending after deletes links into the right place.
        r->AddChild("z");
        EXPECT_EQ(Names(r), QByteArray(c.Left).isEmpty() ? QByteArray("z") : QByteArray(c.Left) + " z");
        CheckedChildren(r);
    }
}

TEST(XmlTreeStructure, GetItemAfterChangesAndReuse)
{
    TgmXMLDocument doc;
    TgmXMLNode* r = doc.AddChild("r");
    for (int i = 0; i < 1000; ++i)
        r->AddChild(TgmXMLString(QByteArray::number(i)));
    EXPECT_EQ(r->GetItem(500)->Name(), "500");
    EXPECT_EQ(r->GetItem(998)->Name(), "998");
    delete r->GetItem(100);
    // Positions after the deleted child moved down by one.
    EXPECT_EQ(r->GetItem(500)->Name(), "501");
    EXPECT_EQ(r->GetItem(499)->Name(), "500");
    EXPECT_EQ(r->GetItem(99)->Name(), "99");
    EXPECT_EQ(r->GetItem(100)->Name(), "101");

    // The memory of a parent freed with its ancestor goes to the next nodes
    // made: none of them may inherit the old one's place among its children.
    TgmXMLNode* holder = doc.AddChild("holder");
    TgmXMLNode* old = holder->AddChild("old");
    for (int i = 0; i < 10; ++i)
        old->AddChild("x")->SetTextAsString(QString::number(i));
    EXPECT_EQ(old->GetItem(7)->TextAsString(), "7");
    delete holder;
    std::vector<TgmXMLNode*> fresh;
    for (int i = 0; i < 12; ++i)
        fresh.push_back(doc.AddChild("fresh"));
    for (TgmXMLNode* f : fresh)
        for (int i = 0; i < 10; ++i)
            f->AddChild("y")->SetTextAsString(QString::number(i * 10));
    // Newest first: the last made took the old parent's memory.
    for (auto it = fresh.rbegin(); it != fresh.rend(); ++it) {
        TgmXMLNode* f = *it;
        // Middle positions first: those an old cursor would be nearest to.
        for (int i : {5, 4, 6, 3, 2, 1, 7, 8})
            EXPECT_EQ(f->GetItem(i)->TextAsString(), QString::number(i * 10));
    }
}

TEST(XmlTreeStructure, NestedLoopsByIndexStayLinear)
{
    // Row after row, each row's cells by index: with a single cursor the
    // outer walk would restart from the first row every time.
    constexpr int kRows = 40000;
    QByteArray text = "<sheetData>";
    for (int i = 0; i < kRows; ++i)
        text += "<row><c>" + QByteArray::number(i) + "</c><c/><c><v/></c></row>";
    text += "</sheetData>";
    TgmXMLDocument doc;
    doc.LoadFromString(text);
    TgmXMLNode* data = doc.Root()->First();
    ASSERT_EQ(data->Count(), kRows);
    QElapsedTimer timer;
    timer.start();
    qint64 sum = 0;
    for (int i = 0; i < data->Count(); ++i) {
        TgmXMLNode* row = data->GetItem(i);
        for (int j = 0; j < row->Count(); ++j) {
            TgmXMLNode* cell = row->GetItem(j);
            for (int k = 0; k < cell->Count(); ++k)
                cell->GetItem(k);
            if (j == 0)
                sum += cell->Text().ToByteArray().toLongLong();
        }
    }
    EXPECT_EQ(sum, qint64(kRows) * (kRows - 1) / 2);
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST(XmlTreeStructure, AttributeChains)
{
    TgmXMLDocument doc;
    TgmXMLNode* n = doc.AddChild("n");
    for (const char* a : {"a", "b", "c", "d"})
        n->Attributes().Add(a, QByteArray(a).toUpper().constData());
    EXPECT_EQ(n->Attributes().Last()->Name(), "d");
    EXPECT_EQ(n->Attributes().Find("C")->Prev()->Name(), "b");
    EXPECT_EQ(n->Attributes().First()->Prev(), nullptr);
    n->Attributes().Delete("a");
    n->Attributes().Delete("c");
    EXPECT_EQ(AttributeNames(n), "b=B d=D");
    EXPECT_EQ(n->Attributes().Find("d")->Prev()->Name(), "b");
    n->Attributes().Delete("d");
    EXPECT_EQ(n->Attributes().Last()->Name(), "b");
    n->Attributes().Add("e", "E");
    EXPECT_EQ(AttributeNames(n), "b=B e=E");
    n->Attributes().Delete("b");
    n->Attributes().Delete("e");
    EXPECT_EQ(n->Attributes().First(), nullptr);
    EXPECT_EQ(n->Attributes().Count(), 0);
    EXPECT_TRUE(n->IsEmpty());

    // Renaming one in a list, and assigning a standalone one to it, keep its place.
    n->Attributes().Add("x", "1");
    n->Attributes().Add("y", "2");
    n->Attributes().First()->SetName("Renamed");
    EXPECT_EQ(n->Attributes().GetValue("renamed"), "1");
    TgmXMLNodeAttribute loose(TgmXMLString("loose"), TgmXMLString("3"));
    *n->Attributes().First() = loose;
    EXPECT_EQ(AttributeNames(n), "loose=3 y=2");
    // A copy of one in a list is in no list.
    TgmXMLNodeAttribute copy(*n->Attributes().Last());
    EXPECT_EQ(copy.Name(), "y");
    EXPECT_EQ(copy.Next(), nullptr);
    EXPECT_EQ(copy.Prev(), nullptr);
    copy.SetName("");
    EXPECT_EQ(copy.Name(), "");
    loose.SetName("again");
    EXPECT_EQ(loose.Name(), "again");
    EXPECT_EQ(AttributeNames(n), "loose=3 y=2");
}

TEST(XmlTreeStructure, ChildNamesCompareIgnoringCase)
{
    TgmXMLDocument doc;
    doc.LoadFromString("<r><Sheet>1</Sheet><sheet2>2</sheet2><SHEET>3</SHEET><x:Name>4</x:Name></r>");
    TgmXMLNode* r = doc.Root()->First();
    struct TCase
    {
        const char* Name;
        const char* Text; // nullptr: no such child
    } cases[] = {
        {"sheet", "1"}, {"SHEET", "1"}, {"Sheet2", "2"}, {"X:NAME", "4"}, {"sheet3", nullptr}, {"", nullptr}, {"zz", nullptr},
    };
    for (const TCase& c : cases) {
        TgmXMLNode* found = r->FindChild(c.Name);
        if (c.Text)
            EXPECT_EQ(found ? found->Text() : TgmXMLString("<none>"), c.Text) << c.Name;
        else
            EXPECT_EQ(found, nullptr) << c.Name;
    }
    // An unnamed child is found by the empty name.
    r->AddChild(TgmXMLString())->SetText("unnamed");
    ASSERT_NE(r->FindChild(""), nullptr);
    EXPECT_EQ(r->FindChild("")->Text(), "unnamed");

    // Many distinct names: the table grows and still finds each.
    TgmXMLNode* many = doc.AddChild("many");
    for (int i = 0; i < 5000; ++i)
        many->AddChild(TgmXMLString("Item" + QByteArray::number(i)));
    for (int i : {0, 63, 64, 1234, 4999})
        EXPECT_EQ(many->FindChild(QByteArray("ITEM" + QByteArray::number(i)))->Index(), i);
    EXPECT_EQ(many->FindChild("item5000"), nullptr);
}

TEST(XmlTreeStructure, StandaloneTreesAndCopiesBetweenArenas)
{
    // A node made with new keeps its subtree in its own arena, which goes
    // with it (the sanitizer build checks that nothing is left behind).
    auto loose = std::unique_ptr<TgmXMLNode>(new TgmXMLNode);
    loose->SetName("Loose");
    TgmXMLNode* a = loose->AddChild("a");
    a->Attributes().Add("k", "v");
    a->SetText("text");
    loose->AddChild("b")->AddChild("c");
    EXPECT_EQ(loose->FindChild("A"), a);
    EXPECT_EQ(loose->GetItem(1)->First()->Name(), "c");
    EXPECT_EQ(a->Attributes().Node(), a);

    // Copied into a document, and the original gone: the copy keeps names,
    // attributes and texts of its own.
    auto doc = std::make_unique<TgmXMLDocument>();
    TgmXMLNode* copy = doc->AddChild("placeholder");
    copy->Assign(*loose);
    loose.reset();
    EXPECT_EQ(copy->Name(), "Loose");
    EXPECT_EQ(Names(copy), "a b");
    EXPECT_EQ(AttributeNames(copy->First()), "k=v");
    EXPECT_EQ(copy->First()->Text(), "text");
    EXPECT_EQ(copy->FindChild("B")->First()->Name(), "c");

    // Between two parsed documents likewise.
    TgmXMLDocument source;
    source.LoadFromString("<r><Row A=\"1\" b=\"2\"><c>x</c></Row></r>");
    TgmXMLDocument target;
    target.AddChild("t")->Assign(*source.Root()->First());
    source.LoadFromString("<other/>");
    TgmXMLNode* row = target.Root()->First()->First();
    EXPECT_EQ(row->Name(), "Row");
    EXPECT_EQ(AttributeNames(row), "A=1 b=2");
    EXPECT_EQ(row->Attributes().GetValue("a"), "1");
    EXPECT_EQ(row->FindChild("C")->Text(), "x");

    // A node made a copy of its own ancestor gets the ancestor as it was.
    TgmXMLDocument nested;
    nested.LoadFromString("<a k=\"1\"><b><c/></b><d/></a>");
    TgmXMLNode* top = nested.Root()->First();
    top->First()->Assign(*top);
    QByteArray saved;
    {
        QBuffer buffer(&saved);
        buffer.open(QIODevice::WriteOnly);
        top->WriteToStream(buffer, false);
    }
    EXPECT_EQ(saved, "<a k=\"1\"><a k=\"1\"><b><c/></b><d/></a><d/></a>");

    // A packable node made on its own, and its bytes before packing.
    std::unique_ptr<TgmXMLPackableNode> packable(new TgmXMLPackableNode);
    packable->SetName("p");
    EXPECT_TRUE(packable->PackedData().isEmpty());
    packable->AddChild("q");
    packable->Pack();
    EXPECT_EQ(packable->PackedData(), "<p><q/></p>");
}

TEST(XmlTreeStructure, LargeTreesSpanManyChunks)
{
    // Some megabytes of tree: many segments, chunks from the heap and mapped
    // ones. Loading twice reuses the first tree's memory.
    constexpr int kRows = 30000;
    QByteArray text = "<sheetData>";
    for (int row = 1; row <= kRows; ++row) {
        text += "<row r=\"" + QByteArray::number(row) + "\">";
        for (char col = 'A'; col <= 'E'; ++col)
            text += QByteArray("<c r=\"") + col + QByteArray::number(row) + "\" t=\"s\"><v>" + QByteArray::number(row % 97)
                + "</v></c>";
        text += "</row>";
    }
    text += "</sheetData>";
    TgmXMLDocument doc;
    for (int pass = 0; pass < 2; ++pass) {
        doc.LoadFromString(text);
        TgmXMLNode* data = doc.Root()->First();
        ASSERT_EQ(data->Count(), kRows);
        int row = 0;
        for (TgmXMLNode* r = data->First(); r; r = r->Next()) {
            ++row;
            ASSERT_EQ(r->Attributes().GetValueAsInteger("r"), row);
            ASSERT_EQ(r->Count(), 5);
            TgmXMLNode* e = r->Last();
            ASSERT_EQ(e->Attributes().GetValue("R").ToByteArray(), "E" + QByteArray::number(row));
            ASSERT_EQ(e->Attributes().Last()->Value(), "s");
            ASSERT_EQ(e->First()->Text().ToByteArray(), QByteArray::number(row % 97));
        }
        EXPECT_EQ(row, kRows);
    }
}

// A device that hands out its bytes a few at a time and has no size.
class TTrickleDevice : public QIODevice
{
public:
    explicit TTrickleDevice(QByteArray bytes) : FBytes(std::move(bytes)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = std::min({maxSize, qint64(3), qint64(FBytes.size()) - FPos});
        memcpy(data, FBytes.constData() + FPos, size_t(n));
        FPos += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray FBytes;
    qint64 FPos = 0;
};

// A buffer that claims to be smaller than it is.
class TUnderstatedBuffer : public QBuffer
{
public:
    using QBuffer::QBuffer;
    qint64 size() const override { return QBuffer::size() / 3; }
};

TEST(XmlDocumentStreams, ReadFromThePositionToTheEnd)
{
    QByteArray body = "<r a=\"1\">";
    for (int i = 0; i < 20000; ++i)
        body += "<c>" + QByteArray::number(i) + "</c>";
    body += "</r>";
    auto check = [&](TgmXMLDocument& doc, const char* what) {
        TgmXMLNode* r = doc.Root()->First();
        ASSERT_NE(r, nullptr) << what;
        EXPECT_EQ(r->Count(), 20000) << what;
        EXPECT_EQ(r->Last()->Text(), "19999") << what;
    };
    {
        TTrickleDevice device(body);
        TgmXMLDocument doc;
        doc.LoadFromStream(device);
        check(doc, "sequential");
    }
    {
        QByteArray bytes = "skipped" + body;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(7);
        TgmXMLDocument doc;
        doc.LoadFromStream(buffer);
        check(doc, "from a position");
        EXPECT_TRUE(buffer.atEnd());
    }
    {
        QByteArray bytes = body;
        TUnderstatedBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TgmXMLDocument doc;
        doc.LoadFromStream(buffer);
        check(doc, "understated size");
    }
    {
        // Nothing left to read leaves an empty document.
        QByteArray bytes = body;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(bytes.size());
        TgmXMLDocument doc;
        doc.LoadFromString("<old/>");
        doc.LoadFromStream(buffer);
        EXPECT_EQ(doc.Root()->Count(), 0);
    }
}

} // namespace
