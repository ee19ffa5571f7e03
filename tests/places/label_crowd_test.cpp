// A crowd of place names over made-up flat, black ground, drawn by the
// running engine and read back by their pixels: of some thousands offered,
// the labels written share no pixel and stand where the placer put them,
// and they keep their places while the eye drifts.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <random>
#include <set>
#include <string>

#include "engine/gl_text.h"
#include "place_harness.h"
#include "place_test_tiles.h"

namespace placetest {
namespace {

// Origin (-16, -68), as in the label tests; the eye 3,000 m above the
// ground looks north over a field of places 150 to 450 units ahead.
constexpr int GroundMetres = 1000;
constexpr double EyeMetres = 4000;
constexpr double EyeX = -1700;
constexpr double EyeZ = -360;
constexpr int Places = 3000;

// The colour of a populated place's name written opaque; its stem, faint at
// the top and white at the foot, never quite reaches it.
const auto Yellow = [](QRgb c) { return qRed(c) > 250 && qGreen(c) > 250 && qBlue(c) < 5; };

class LabelCrowdTest : public testing::Test {
protected:
    void SetUp() override
    {
        world_.GroundMetres = GroundMetres;
        std::mt19937 random(3);
        std::uniform_real_distribution<double> ahead(150, 450), across(-220, 220);
        std::uniform_int_distribution<int> population(100, 400'000), letters(3, 12);
        for (int i = 0; i < Places; ++i) {
            const double x = EyeX + ahead(random), z = EyeZ + across(random);
            std::string name = "N" + std::to_string(i);
            name.resize(static_cast<std::size_t>(letters(random)), 'o');
            world_.Add("CIT054056", City(name, -16 + x / 2400, -68 + z / 2400, "PPL", population(random)));
        }
        FillCountries({"BO\tBolivia\tSA\tSucre"}, countries_);
        FillRegions({"BO.04\tLa Paz"}, countries_, regions_);
        chain_ = MakeChain(world_);
        harness_ = std::make_unique<PlaceHarness>(*chain_, regions_);
        ASSERT_TRUE(harness_->Valid());
        Land().MoveTo(-68.15, -16.5);
        LookFrom(EyeZ);
        ASSERT_TRUE(harness_->Settle());
        for (int i = 0; i < 3; ++i)
            harness_->Frame();
    }

    void TearDown() override
    {
        harness_.reset();
        chain_.reset();
    }

    void LookFrom(double z)
    {
        camera::Camera::Values view = harness_->Camera().StartValues;
        view[0] = EyeX;
        view[1] = EyeMetres / engine::MetresPerUnit;
        view[2] = z;
        harness_->Camera().Setup(view);
    }

    engine::Land& Land() { return harness_->Land(); }

    // The keys of the labels written in the last frame.
    std::set<const void*> Written() const
    {
        const engine::ScreenLabels& labels = harness_->Land().Labels();
        std::set<const void*> keys;
        for (const std::uint32_t i : labels.Chosen())
            keys.insert(labels.Candidates()[i].Key);
        return keys;
    }

    PlaceWorld world_;
    places::CountryList countries_;
    places::RegionList regions_;
    std::unique_ptr<tiles::TileChain> chain_;
    std::unique_ptr<PlaceHarness> harness_;
};

TEST_F(LabelCrowdTest, WrittenLabelsShareNoPixelAndStandInTheirBoxes)
{
    harness_->Draw();
    const QImage frame = harness_->Image();
    harness_->SaveShot("label_crowd");
    const engine::ScreenLabels& labels = Land().Labels();
    const std::span<const engine::LabelCandidate> candidates = labels.Candidates();
    ASSERT_GE(candidates.size(), 2000u);
    ASSERT_GT(labels.Chosen().size(), 30u);
    ASSERT_LT(labels.Chosen().size(), candidates.size() / 4);

    // The written labels' texts once more, alone, each adding a quarter of
    // white: a pixel two glyphs share comes out twice as bright.
    const double lift = Land().Readout().LabelLift;
    harness_->MakeCurrent();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glColor3f(0.25f, 0.25f, 0.25f);
    for (const std::uint32_t i : labels.Chosen()) {
        const auto* p = static_cast<const engine::WayPoint*>(candidates[i].Key);
        engine::TextOut3D(p->Name, static_cast<float>(p->X), static_cast<float>(p->Y + lift),
                          static_cast<float>(p->Z));
    }
    glPopAttrib();
    glFinish();
    const QImage glyphs = harness_->Image();

    int glyphPixels = 0, shared = 0, outsideBoxes = 0, glyphsShown = 0, strayLabelPixels = 0;
    const int h = harness_->Height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < harness_->Width(); ++x) {
            const int level = qGreen(glyphs.pixel(x, y));
            const bool glyph = level > 32;
            shared += level > 96;
            if (glyph) {
                ++glyphPixels;
                glyphsShown += Yellow(frame.pixel(x, y));
                // Window rows count up from the bottom.
                const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(h - 1 - y) + 0.5f;
                int boxes = 0;
                for (const std::uint32_t i : labels.Chosen()) {
                    const engine::ScreenBox& b = candidates[i].Box;
                    boxes += cx > b.Left && cx < b.Right && cy > b.Bottom && cy < b.Top;
                }
                outsideBoxes += boxes != 1;
            } else {
                strayLabelPixels += Yellow(frame.pixel(x, y));
            }
        }
    }
    EXPECT_GT(glyphPixels, 30 * 20);
    EXPECT_EQ(shared, 0);
    EXPECT_EQ(outsideBoxes, 0);
    // The frame writes the same glyphs in the labels' colour, and nothing
    // of a label left out.
    EXPECT_GT(glyphsShown, glyphPixels * 9 / 10);
    EXPECT_EQ(strayLabelPixels, 0);
}

TEST_F(LabelCrowdTest, LabelsKeepTheirPlacesWhileTheEyeDrifts)
{
    std::set<const void*> last = Written();
    ASSERT_GT(last.size(), 30u);
    int kept = 0, dropped = 0;
    for (int frame = 1; frame <= 40; ++frame) {
        LookFrom(EyeZ + 0.5 * frame);
        harness_->Frame();
        std::set<const void*> offered;
        for (const engine::LabelCandidate& c : Land().Labels().Candidates())
            offered.insert(c.Key);
        const std::set<const void*> written = Written();
        for (const void* key : last) {
            if (!offered.count(key))
                continue;
            if (written.count(key))
                ++kept;
            else
                ++dropped;
        }
        last = written;
    }
    EXPECT_GT(kept, 40 * 30);
    std::printf("%d labels kept their places from one frame to the next, %d were dropped\n", kept, dropped);
    EXPECT_LE(dropped * 100, kept);
}

}  // namespace
}  // namespace placetest
