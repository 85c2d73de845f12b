// The results screen's panel: stars, combo text, earned coins, the unlock bar with its reward,
// the reveal's title and name, and the controls that follow.

#include "content/hud/hud_elements.h"
#include "content/hud/hud_pictures.h"
#include "content/hud/results_screen.h"
#include "content/hud/results_widgets.h"
#include "engine/core/engine.h"

#include <array>

namespace content {
namespace {

using engine::Color;
using hud::Box;

const Color kGold = Color::hex(0xFFC928);
// The star picture is gold already, so this dark tint alone makes a star look unearned; all the
// stars are built with it.
constexpr Color kUnearned{0.22f, 0.2f, 0.36f, 1};
constexpr Color kDark{0, 0, 0, 0.9f};
// The stars' row sits low enough that the third star clears the coin counter in the top right
// corner, with the combo text under it.
constexpr float kStarsRowY = 640;

// Sizes the caption from the button's own box, so one function serves pills of different sizes.
// The claim button at 520 × 140 gets text of size 58.8 in a 468 × 112 area, raised 5.6 units from
// the centre. The raise puts the word on the button's face, above the darker rim.
engine::Button& pillButton(engine::SceneObject& parent, std::string name, const Box& box, Color color,
                           std::string caption) {
    engine::Button& button = hud::addButton(parent, std::move(name), box, hudPictures().buttonPill, color);
    hud::addText(
        button.sceneObject(), "Caption", std::move(caption), box.size.y * 0.42f,
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, box.size.y * 0.04f}, {box.size.x * 0.9f, box.size.y * 0.8f}});
    return button;
}

// Sets the picture, colours, burst and rate that the unlock and star effects share. The effect is
// returned so that a caller can still change its speed, gravity, size and lifetime; the star
// bursts keep the component's defaults for those.
UiSparkles& sparkles(engine::SceneObject& object, int burst, float rate) {
    auto& effect = object.addComponent<UiSparkles>();
    effect.Picture = resultsPictures().sparkle;
    effect.Colors = {kGold, Color::white(), Color::hex(0xFF8A1F), Color::hex(0x7FDBFF)};
    effect.Burst = burst;
    effect.Rate = rate;
    return effect;
}

void buildStars(engine::SceneObject& content, ResultsScreenParts& parts) {
    engine::SceneObject& row =
        hud::element(content, "Stars", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, kStarsRowY}, {900, 260}});
    // The offset i - 1 centres a row of three: x is -270, 0 and 270, which leaves 40 units between
    // stars 230 wide. The middle star is lifted by 40 to form an arch. buildResultsScreen repeats
    // these numbers for the sparkles, so change both places together, and rework the offset if the
    // star count changes.
    for (int i = 0; i < kResultsStarCount; ++i) {
        const float x = (static_cast<float>(i) - 1) * 270;
        const float lift = i == 1 ? 40.0f : 0.0f;
        engine::SceneObject& star = hud::element(row, "Star" + std::to_string(i + 1),
                                                 {{0.5f, 0.5f}, {0.5f, 0.5f}, {x, lift}, {230, 230}});
        hud::addImage(star, resultsPictures().star, kUnearned);
    }
    // Only the row is kept. Code that fills in a star has to reach it as a child of this row, so
    // other children added here would get in its way.
    parts.stars = row;
}

void buildProgressBox(engine::SceneObject& content, ResultsScreenParts& parts) {
    const HudPictures& pictures = hudPictures();
    // Centred at -80 and 860 high, the box spans -510 to 350. The combo text, centred at 440 and
    // 170 high, begins at 355, so a taller or higher box would run under it.
    engine::SceneObject& box =
        hud::element(content, "ProgressBox", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -80}, {880, 860}});
    hud::addImage(box, pictures.card, hud::palette::kBanner);
    parts.progressBox = box;

    engine::SceneObject& badge =
        hud::element(box, "EarnCoins", {{0.5f, 1}, {0.5f, 0.5f}, {0, -110}, {420, 130}});
    hud::addImage(badge, pictures.counterBar, hud::palette::kShade);
    // The coin is centred 20 units inside the badge's left edge and is 140 wide, so it sticks out
    // 50 units to the left, and 5 above and below the 130-high badge.
    engine::SceneObject& coin = hud::element(badge, "Coin", {{0, 0.5f}, {0.5f, 0.5f}, {20, 0}, {140, 140}});
    hud::addImage(coin, pictures.coin, Color::white());
    parts.coinText =
        hud::addText(badge, "coinText", "+0", 86, {{0.5f, 0.5f}, {0.5f, 0.5f}, {40, 0}, {300, 120}});
    badge.setActive(false); // shown at the first star
    parts.earnCoins = badge;

    parts.progressText =
        hud::addText(box, "progressText", "", 64, {{0.5f, 0}, {0.5f, 0.5f}, {0, 80}, {800, 90}});
    parts.progressText->sceneObject().setActive(false); // shown on the levels with a reward to fill
}

// The showcase lies over the progress box but is its sibling, not its child. It has to be built
// after the box to be drawn on top of it, and hiding or scaling the box leaves it untouched.
void buildShowcase(engine::SceneObject& content, ResultsScreenParts& parts) {
    engine::SceneObject& showcase =
        hud::element(content, "RewardShowcase", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -70}, {330, 330}});
    parts.showcase = showcase;

    // The silhouette behind, and the model in colour filling it from the bottom.
    engine::SceneObject& behind = hud::stretched(showcase, "ModelViewBG");
    hud::addImage(behind, {}, Color{0.05f, 0.04f, 0.12f, 0.85f});
    parts.modelViewBG = behind.addComponent<engine::ModelView>();
    behind.setActive(false);

    // Both views stretch over the same square, so the coloured model lines up with its silhouette.
    // This one must come second to be drawn in front.
    engine::SceneObject& fill = hud::stretched(showcase, "ModelViewFill");
    engine::Image& image = hud::addImage(fill, {}, Color::white());
    image.setType(engine::Image::Type::Filled);
    image.setFillMethod(engine::Image::FillMethod::Vertical);
    image.setFillOrigin(engine::Image::FillOrigin::Bottom);
    // At 0 nothing of the coloured view shows. At 0.25 the bottom quarter is in colour and the
    // silhouette is seen above it.
    image.setFillAmount(0);
    parts.modelViewImageFill = image;
    parts.modelViewFill = fill.addComponent<engine::ModelView>();
    fill.setActive(false);
}

// These controls hang from the panel itself rather than from its content object, so they are drawn
// over the stars and the box and do not follow changes to that object. The ones that start
// inactive are each switched on separately.
void buildControls(engine::SceneObject& panel, ResultsScreenParts& parts) {
    const HudPictures& pictures = hudPictures();
    parts.resultText =
        hud::addText(panel, "resultText", "", 124, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 440}, {1000, 170}});
    parts.resultText->setColor(kGold);
    parts.resultText->sceneObject().setActive(false);

    engine::Label& title = hud::addText(panel, "unlockText", "NEW MODE UNLOCKED", 76,
                                        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -410}, {1000, 110}});
    title.setColor(kGold);
    parts.unlockText = title.sceneObject();
    // Starts at a fifth of its size, so switching the title on is not enough: whoever reveals it
    // must also scale it up to 1.
    title.transform().setLocalScale({0.2f, 0.2f, 1});
    title.sceneObject().setActive(false);
    // Unlike the title above it, this label stays active and is hidden only by its empty text;
    // setting a name shows it once the panel is open.
    parts.animalUnlockText =
        hud::addText(panel, "animalUnlockText", "", 92, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -520}, {1000, 100}});

    // The double-coin badge: display only, so it takes no press.
    engine::Button& doubled =
        hud::addButton(panel, "DoubleCoinButton", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -640}, {500, 150}},
                       pictures.buttonPill, hud::palette::kIndigo);
    doubled.setInteractable(false);
    engine::SceneObject& coin =
        hud::element(doubled.sceneObject(), "Coin", {{0, 0.5f}, {0.5f, 0.5f}, {80, 6}, {96, 96}});
    hud::addImage(coin, pictures.coin, Color::white());
    hud::addText(doubled.sceneObject(), "x2", "x2", 52, {{1, 0.5f}, {0.5f, 0.5f}, {-70, 6}, {110, 80}});
    parts.doublecoinText = hud::addText(doubled.sceneObject(), "doublecoinText", "0", 64,
                                        {{0.5f, 0.5f}, {0.5f, 0.5f}, {10, 6}, {240, 100}});
    doubled.sceneObject().setActive(false);
    parts.doubleCoinButton = doubled.sceneObject();

    // The claim button keeps clear of the reward's name above it, and the decline control
    // between it and the continue button at the bottom.
    parts.claimButton = pillButton(panel, "ClaimButton", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -660}, {520, 140}},
                                   hud::palette::kOrange, "CLAIM");
    // Hidden twice, by zero scale and by the inactive object. Revealing the button takes both
    // activating it and scaling it up.
    parts.claimButton->transform().setLocalScale({0, 0, 1});
    parts.claimButton->sceneObject().setActive(false);

    // It has no picture and a clear colour, so only the caption is visible. The fit is tight: at
    // the reference height the claim button ends at -730, this control spans -790 to -740 and the
    // continue button's top is at -800, which leaves 10 units on either side.
    parts.loseButton = hud::addButton(panel, "loseText", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -765}, {420, 50}},
                                      {}, Color::clear());
    hud::addText(parts.loseButton->sceneObject(), "Caption", "NO, THANKS", 44,
                 {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {420, 50}});
    parts.loseButton->sceneObject().setActive(false);

    // Anchored to the bottom edge, unlike the controls above, which are placed from the centre. On
    // a shorter canvas it therefore moves up towards them.
    parts.continueButton = pillButton(panel, "ContinueButton", {{0.5f, 0}, {0.5f, 0}, {0, 20}, {620, 140}},
                                      hud::palette::kGreen, "CONTINUE");
    parts.continueButton->sceneObject().setActive(false);
}

void buildCounter(engine::SceneObject& panel, const engine::Ref<engine::Label>& goldText,
                  ResultsScreenParts& parts) {
    const HudPictures& pictures = hudPictures();
    // At the reference size the counter's coin reaches left to x = 148 and down to y = 779. The
    // middle star ends at x = 115 and the third star's top is at 755, so both stay clear; check
    // these figures before moving the counter or the stars.
    engine::SceneObject& gold = hud::element(panel, "Gold", {{1, 1}, {1, 1}, {-40, -64}, {300, 110}});
    hud::addImage(gold, pictures.counterBar, hud::palette::kShade);
    engine::SceneObject& coin =
        hud::element(gold, "CoinIcon", {{0, 0.5f}, {0.5f, 0.5f}, {10, 0}, {124, 124}});
    hud::addImage(coin, pictures.coin, Color::white());
    parts.coinCounterIcon = coin.transform();
    // An empty goldText handle is allowed: the counter then starts at "0" instead of reading
    // through the handle, and the mirror is given an empty source.
    engine::Label& mirror = hud::addText(gold, "Gold", goldText ? goldText->text() : "0", 66,
                                         {{0.5f, 0.5f}, {0.5f, 0.5f}, {34, 0}, {220, 100}});
    mirror.sceneObject().addComponent<LabelMirror>().Source = goldText;
    parts.goldMirror = mirror;
}

} // namespace

// Checks with alive(), so a part whose object has since been destroyed is reported as well as one
// never set. The list is kept by hand: a new handle needs its own line here or its absence goes
// unnoticed. The coin picture is not among the checks.
std::vector<std::string> ResultsScreenParts::missingParts() const {
    std::vector<std::string> missing;
    auto check = [&](bool set, const char* name) {
        if (!set) {
            missing.emplace_back(name);
        }
    };
    check(panel.alive(), "panel");
    check(background.alive(), "background");
    check(stars.alive(), "stars");
    check(progressBox.alive(), "progressBox");
    check(showcase.alive(), "showcase");
    check(earnCoins.alive(), "earnCoins");
    check(coinText.alive(), "coinText");
    check(progressText.alive(), "progressText");
    check(resultText.alive(), "resultText");
    check(unlockText.alive(), "unlockText");
    check(animalUnlockText.alive(), "animalUnlockText");
    check(doubleCoinButton.alive(), "doubleCoinButton");
    check(doublecoinText.alive(), "doublecoinText");
    check(claimButton.alive(), "claimButton");
    check(loseButton.alive(), "loseButton");
    check(continueButton.alive(), "continueButton");
    check(ps.alive(), "ps");
    check(starPs.alive(), "starPs");
    check(modelViewFill.alive(), "modelViewFill");
    check(modelViewBG.alive(), "modelViewBG");
    check(modelViewImageFill.alive(), "modelViewImageFill");
    check(coinArea.alive(), "coinArea");
    check(coinCounterIcon.alive(), "coinCounterIcon");
    check(goldMirror.alive(), "goldMirror");
    return missing;
}

// Builds the layers from back to front, since later siblings are drawn over earlier ones:
// background, content, controls, coin counter, star sparkles, flying coins. Moving a call changes
// what covers what. The gold label should exist before this runs, because the counter reads its
// text and takes it as source here.
ResultsScreenParts buildResultsScreen(engine::SceneObject& canvas,
                                      const engine::Ref<engine::Label>& goldText) {
    ResultsScreenParts parts;
    parts.coinPicture = hudPictures().coin;
    engine::SceneObject& panel = hud::stretched(canvas, "LevelCompletePanel");
    parts.panel = panel;

    // The background swallows taps, so nothing behind the results screen can be pressed.
    engine::SceneObject& background = hud::stretched(panel, "Background");
    parts.background = hud::addImage(background, resultsPictures().sunburst, kDark, true);
    // A child of the background, so the unlock sparkles are drawn behind the stars, the box and
    // the controls.
    engine::SceneObject& glints =
        hud::element(background, "UnlockSparkles", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}});
    UiSparkles& unlock = sparkles(glints, 40, 26);
    unlock.Speed = {500, 1100};
    unlock.Gravity = -500;
    unlock.Size = {30, 64};
    unlock.Lifetime = {1.0f, 1.8f};
    glints.setActive(false);
    parts.ps = glints;

    engine::SceneObject& content = hud::stretched(panel, "Content");
    buildStars(content, parts);
    buildProgressBox(content, parts);
    buildShowcase(content, parts);
    buildControls(panel, parts);
    buildCounter(panel, goldText, parts);

    // One burst at each star, laid over the stars' row.
    engine::SceneObject& starEffects =
        hud::element(panel, "StarSparkles", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, kStarsRowY}, {900, 260}});
    for (int i = 0; i < kResultsStarCount; ++i) {
        const float x = (static_cast<float>(i) - 1) * 270;
        engine::SceneObject& effect =
            hud::element(starEffects, "StarSparkle" + std::to_string(i + 1),
                         {{0.5f, 0.5f}, {0.5f, 0.5f}, {x, i == 1 ? 40.0f : 0.0f}, {10, 10}});
        // A rate of 0 leaves just the burst of 26, while the unlock effect above adds a steady 26
        // to its burst of 40.
        sparkles(effect, 26, 0);
        effect.setActive(false);
    }
    // The row and each effect in it are switched off separately. A star's burst needs both its own
    // object and this row active, so the row can be switched on first without setting off any
    // star.
    starEffects.setActive(false);
    parts.starPs = starEffects;

    // Last, so the coins fly over everything else.
    engine::SceneObject& area =
        hud::element(panel, "CoinArea", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {820, 560}});
    parts.coinArea = area.getComponent<engine::UiRect>();

    // Children keep their own switches while the panel is off. Opening it shows the background,
    // the dark stars, the empty progress box and the coin counter at once; the parts switched off
    // above stay hidden until each is activated.
    panel.setActive(false); // opened by the results screen
    return parts;
}

} // namespace content
