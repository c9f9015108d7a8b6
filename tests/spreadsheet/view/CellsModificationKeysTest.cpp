// The keys of inserting and deleting: Ctrl+Plus and Ctrl+Minus on whole rows
// insert and delete rows.
#include "ControllerFixture.h"

namespace {

class TCellsModification : public TControllerFixture
{
protected:
    void SetUp() override
    {
        TControllerFixture::SetUp();
        Sheet->CreateCell(4, 1)->SetAsFloat(5); // B5
    }
};

TEST_F(TCellsModification, CtrlPlusOnWholeRowsInsertsRows)
{
    Sheet->Selection()->SelectRows(4, 4);
    Press("Ctrl+Plus");
    EXPECT_EQ(Sheet->GetCell(5, 1)->GetAsFloat(), 5);
    Press("Ctrl+Minus");
    EXPECT_EQ(Sheet->GetCell(4, 1)->GetAsFloat(), 5);
}

} // namespace
