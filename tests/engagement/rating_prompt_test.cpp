// The rating prompt's dialogue: one offer in three after a good play (drawn from the engine's
// seeded random source), "Yes!" then "Ok, sure" opens the store page once and ends the offers
// for good, "Not really" and "No, thanks" only close it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engagement/rating_prompt.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "progress/progress_store.h"
#include "tests/support/test_engine.h"

namespace {

using tonkerel::RatingPrompt;

constexpr std::uint64_t kSeed = 7;
constexpr const char* kStore = "https://store.example/tonkerel";

class RatingPromptTest : public ::testing::Test {
protected:
    RatingPromptTest() {
        engine::GameObject& sheet = engine::UiBuilder::place(canvas, "Sheet", {0.5f, 0.0f},
                                                             {0.0f, -100.0f}, {600.0f, 200.0f});
        prompt = sheet.addComponent<RatingPrompt>();
        prompt->hiddenAnchor = &anchor("Hidden", -100.0f);
        prompt->shownAnchor = &anchor("Shown", 150.0f);
        RatingPrompt::Parts parts;
        parts.message = sheet.addComponent<engine::Text>();
        parts.firstButton = &button(sheet, "First", parts.firstLabel);
        parts.secondButton = &button(sheet, "Second", parts.secondLabel);
        prompt->setParts(parts);
        prompt->storePage = kStore;
        prompt->openUrl = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        test.frame();
    }

    engine::RectTransform& anchor(const char* name, float y) {
        return engine::RectTransform::ensure(
            engine::UiBuilder::place(canvas, name, {0.5f, 0.0f}, {0.0f, y}, {1.0f, 1.0f}));
    }
    static engine::Button& button(engine::GameObject& sheet, const char* name,
                                  engine::Text*& label) {
        engine::GameObject& object =
            engine::UiBuilder::place(sheet, name, {0.5f, 0.0f}, {0.0f, 0.0f}, {200.0f, 60.0f});
        label = object.addComponent<engine::Text>();
        return *object.addComponent<engine::Button>();
    }
    // Offers the prompt as a good result does until it shows; false when it never would.
    bool offerUntilShown() {
        for (int i = 0; i < 60 && !prompt->isShow(); ++i)
            prompt->RandomShow();
        test.frame(0.5f);
        return prompt->isShow();
    }
    void press(engine::Button* button) {
        button->click();
        test.frame(0.5f);
    }
    std::string message() const { return prompt->parts().message->text(); }
    std::string labels() const {
        return prompt->parts().firstLabel->text() + " / " + prompt->parts().secondLabel->text();
    }

    testsupport::TestEngine test{kSeed};
    engine::GameObject& canvas = test.scene().createObject("Canvas");
    RatingPrompt* prompt = nullptr;
    std::vector<std::string> opened;
};

TEST_F(RatingPromptTest, OneOfferInThreeShowsTheQuestionAsTheSeedDraws) {
    engine::Random same(kSeed);
    int shown = 0;
    for (int offer = 0; offer < 300; ++offer) {
        const bool expected = same.range(0, 3) == 0;
        prompt->RandomShow();
        ASSERT_EQ(prompt->isShow(), expected) << "offer " << offer;
        shown += expected;
        prompt->NotRate();
    }
    EXPECT_NEAR(shown, 100, 25);
    EXPECT_EQ(message(), "Enjoying this game?");
    EXPECT_EQ(labels(), "Yes! / Not really");
}

TEST_F(RatingPromptTest, OkSureRatesOnceAndTheOffersEnd) {
    ASSERT_TRUE(offerUntilShown());
    press(prompt->parts().firstButton);
    EXPECT_EQ(message(), "How about a rating on ChPlay, then?");
    EXPECT_EQ(labels(), "Ok, sure / No, thanks");
    EXPECT_TRUE(prompt->isShow()) << "slid out and back in with the new question";

    press(prompt->parts().firstButton);
    EXPECT_FALSE(prompt->isShow());
    EXPECT_EQ(opened, std::vector<std::string>{kStore});
    EXPECT_EQ(tonkerel::ProgressStore(test.engine()).getInt("Rated", 0), 1);
    EXPECT_FALSE(offerUntilShown()) << "never again";
}

TEST_F(RatingPromptTest, NotReallyAndNoThanksOnlyClose) {
    ASSERT_TRUE(offerUntilShown());
    press(prompt->parts().secondButton);
    EXPECT_FALSE(prompt->isShow());

    // Offered again after a later good play, it starts from the question.
    ASSERT_TRUE(offerUntilShown());
    EXPECT_EQ(message(), "Enjoying this game?");
    press(prompt->parts().firstButton);
    press(prompt->parts().secondButton);
    EXPECT_FALSE(prompt->isShow());
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(prompt->isRated());
    EXPECT_TRUE(offerUntilShown());
}

}  // namespace
