// Queries about the front document window: view, page, layers and regions.
#include <gtest/gtest.h>

#include "doc/docwindow.h"
#include "docwindowqueries.h"
#include "frames/shownlayers.h"
#include "scoretext/scoretext.h"
#include "freshstore.h"

namespace {

using DocWindowQueries = FreshStore;

TEST_F(DocWindowQueries, TheFrontWindowsViewPageAndLayers) {
    host::docwindow::CloseAll();
    EXPECT_EQ(_FX_GetDocumentWindow(nullptr), nullptr);
    EXPECT_EQ(_FX_IsPageView(nullptr), 1); // no window information
    EXPECT_EQ(_FX_GetCurrentPage(nullptr), -1);
    host::docwindow::Open("");
    host::docwindow::SetView(true, 3);
    EXPECT_NE(_FX_GetDocumentWindow(nullptr), nullptr);
    EXPECT_EQ(_FX_IsPageView(nullptr), 1);
    EXPECT_EQ(_FX_GetCurrentPage(nullptr), 3);
    host::docwindow::SetView(false, 3);
    EXPECT_EQ(_FX_IsPageView(nullptr), 0);
    EXPECT_EQ(_FX_GetCurrentPage(nullptr), 0); // scroll view
    // Layer 2 is hidden while layer 0 stays shown, so the two queries below tell a per-layer
    // answer from one answer for all.
    host::SetLayerShown(2, false);
    EXPECT_TRUE(FX_GetShowLayer_Mac(nullptr, 0));
    EXPECT_FALSE(FX_GetShowLayer_Mac(nullptr, 2));
    // Shows layer 2 again before the windows close, so that the hidden layer does not outlast this
    // test.
    host::ShowAllLayers();
    host::docwindow::CloseAll();
}

TEST_F(DocWindowQueries, GetRegionsKeepsWhatItLastRead) {
    host::scoretext::ParseError error;
    // The bar line in the music text makes two measures, which is where the expected document end
    // of 2 comes from.
    ASSERT_TRUE(host::scoretext::BuildFromText("staff 1\nstaff 2\nmusic 1 1\n C4:1 | D4:1\n", &error));
    EREGION doc{}, sel{};
    GetRegions(&doc, &sel, true);
    EXPECT_EQ(doc.end.measure, 2);
    EXPECT_EQ(sel.start.measure, 0); // nothing selected
    // The score shrinks from two measures to one, so a remembered answer (2) and a fresh one (1)
    // can be told apart.
    Reset();
    ASSERT_TRUE(host::scoretext::BuildFromText("staff 1\nmusic 1 1\n C4:1\n", &error));
    GetRegions(&doc, nullptr, false);
    EXPECT_EQ(doc.end.measure, 2); // not read again
    // The selection pointer may be null, with or without the request to read again; true is what
    // makes the new end of 1 appear.
    GetRegions(&doc, nullptr, true);
    EXPECT_EQ(doc.end.measure, 1);
}

} // namespace
