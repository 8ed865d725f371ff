#include "app/play_field.h"

#include "app/box_animations.h"
#include "app/box_view.h"
#include "app/play_look.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/render/animator.h"
#include "gameplay/box.h"
#include "gameplay/button_melody.h"
#include "gameplay/game_audio.h"
#include "progress/game_data_manager.h"

namespace tonkerel {
namespace {

engine::GameObject& child(engine::GameObject& parent, const char* name, engine::Vec3 at = {0, 0, 0}) {
    engine::GameObject& object = parent.scene().createObject(name, &parent);
    object.transform().setLocalPosition(at);
    return object;
}

engine::Text& label(engine::GameObject& parent, const char* name, engine::Vec3 at, float size) {
    engine::Text* text = child(parent, name, at).addComponent<engine::Text>();
    text->fontSize = size;
    return *text;
}

engine::GameObject* makeDot(engine::GameObject& container) {
    engine::GameObject& dot = child(container, "Dot");
    dot.transform().setLocalScale({0.28f, 0.28f, 1.0f});
    addDotAnimations(*dot.addComponent<engine::Animator>());
    PlayLook::dot(dot);
    return &dot;
}

// The common part of every box: the component, its animator and its body.
Box& makeBox(engine::GameObject& parent, const char* name, Box::Parts& parts) {
    engine::GameObject& object = child(parent, name);
    Box* box = object.addComponent<Box>();
    parts.animator = object.addComponent<engine::Animator>();
    addBoxAnimations(*parts.animator);
    parts.body = &child(object, "Body");
    return *box;
}

engine::GameObject* makeShortBox(engine::GameObject& board, void*) {
    Box::Parts parts;
    Box& box = makeBox(board, "ShortBox", parts);
    box.setParts(parts);
    PlayLook::shortBox(box.gameObject());
    box.gameObject().addComponent<BoxView>();
    return &box.gameObject();
}

engine::GameObject* makeLongBox(engine::GameObject& board, void*) {
    Box::Parts parts;
    Box& box = makeBox(board, "LongBox", parts);
    engine::GameObject& object = box.gameObject();
    parts.longBody = &child(object, "LongBody", {0.0f, 1.15f, 0.0f});
    parts.holdBar = &child(object, "HoldBar", {0.0f, 0.0f, -0.1f});
    parts.holdHead = &child(object, "HoldHead", {0.0f, 0.5f, -0.2f});
    parts.dotContainer = &child(object, "Dots", {0.0f, 0.0f, -0.3f});
    parts.dotAnchor = &child(object, "DotAnchor");
    parts.makeDot = &makeDot;
    box.setParts(parts);
    PlayLook::longBox(object);
    object.addComponent<BoxView>();
    return &object;
}

engine::GameObject* makeBonusBox(engine::GameObject& board, void*) {
    Box::Parts parts;
    Box& box = makeBox(board, "BonusBox", parts);
    parts.coin = &child(box.gameObject(), "Coin", {0.0f, 0.462f, 0.0f});
    box.setParts(parts);
    PlayLook::bonusBox(box.gameObject());
    box.gameObject().addComponent<BoxView>();
    return &box.gameObject();
}

engine::GameObject* makeScoreLabel(engine::GameObject& layer, void*) {
    engine::Text& text = label(layer, "ScoreLabel", {0, 0, 0}, 44.0f);
    PlayLook::scoreLabel(text.gameObject());
    return &text.gameObject();
}

// Effects sit in the world, not on the board: they stay where the finger was.
engine::GameObject* makeTouchEffect(engine::GameObject& parent, void*) {
    engine::GameObject& effect = parent.scene().createObject("TouchEffect");
    addTouchEffectAnimation(*effect.addComponent<engine::Animator>());
    PlayLook::touchEffect(effect);
    return &effect;
}

engine::GameObject* makeSoundPlayer(engine::GameObject& parent, void*) {
    engine::GameObject& player = child(parent, "Sound");
    player.addComponent<engine::AudioSource>();
    return &player;
}

}  // namespace

PlayField PlayField::build(engine::Scene& scene) {
    PlayField field;
    PlayFieldParts& parts = field.parts;

    engine::GameObject& hubObject = scene.createObject("GameDataManager");
    field.hub = hubObject.addComponent<GameDataManager>();

    engine::GameObject& cameraObject = scene.createObject("Main Camera");
    cameraObject.transform().setLocalPosition({0.0f, 0.0f, -10.0f});
    parts.camera = cameraObject.addComponent<engine::Camera>();
    parts.camera->setOrthographicSize(kLayoutCameraSize);

    engine::GameObject& backgrounds = scene.createObject("Backgrounds");
    for (int level = 0; level < 4; ++level) {
        static const char* names[] = {"Background0", "Background1", "Background2", "Background3"};
        parts.backgrounds.push_back(&child(backgrounds, names[level], {0.0f, 0.0f, 10.0f}));
        PlayLook::background(*parts.backgrounds.back(), level);
    }

    engine::GameObject& controllerObject = scene.createObject("GameController");
    field.controller = controllerObject.addComponent<GameController>();

    field.melody = scene.createObject("ButtonMelody").addComponent<ButtonMelody>();
    field.melody->setController(field.controller);
    field.audio = scene.createObject("GameAudio").addComponent<GameAudio>();
    field.audio->setMelody(field.melody);

    parts.board = &scene.createObject("Board");
    engine::GameObject& lanes = scene.createObject("Lanes");
    for (int i = 0; i < 4; ++i) {
        static const char* names[] = {"Lane0", "Lane1", "Lane2", "Lane3"};
        parts.lanes[static_cast<std::size_t>(i)] =
            &child(lanes, names[i], {kLaneXs[i], kFirstRowY, 1.0f});
    }
    PlayLook::laneLines(lanes);
    parts.bottomLine = &scene.createObject("Bottom1");
    parts.bottomLine->transform().setLocalPosition({0.0f, kBottomLineY, 0.0f});
    PlayLook::bottomLine(*parts.bottomLine);
    parts.topLine = &scene.createObject("Top");
    parts.topLine->transform().setLocalPosition({0.0f, kTopLineY, 0.0f});

    // The fail display rides on the board, so it stays on the missed box as the board moves.
    Box::Parts failParts;
    Box& failBox = makeBox(*parts.board, "FailBox", failParts);
    failBox.setParts(failParts);
    PlayLook::failBox(failBox.gameObject());
    failBox.gameObject().setActive(false);
    parts.failBox = &failBox;

    field.canvas = &scene.createObject("Canvas");
    engine::GameObject& container = child(*field.canvas, "GameContainer");
    parts.startButton = &child(container, "ButtonStart", {0.0f, -200.0f, 0.0f});
    for (int k = 0; k < 3; ++k) {
        static const char* badges[] = {"StarBadge1", "StarBadge2", "StarBadge3"};
        static const char* marks[] = {"StarMark1", "StarMark2", "StarMark3"};
        parts.starBadges[static_cast<std::size_t>(k)] = &child(container, badges[k], {0.0f, 150.0f, 0.0f});
        parts.starBadges[static_cast<std::size_t>(k)]->setActive(false);
        parts.starMarks[static_cast<std::size_t>(k)] =
            &child(container, marks[k], {-80.0f + 80.0f * static_cast<float>(k), 500.0f, 0.0f});
        parts.starMarks[static_cast<std::size_t>(k)]->setActive(false);
    }
    engine::Text& countdownLabel = label(container, "CountDown", {0.0f, 0.0f, 0.0f}, 160.0f);
    parts.countdownText = countdownLabel.gameObject().addComponent<CountDownText>();
    parts.countdownText->setLabel(&countdownLabel);
    countdownLabel.gameObject().setActive(false);
    parts.messageText = &label(container, "Message", {0.0f, 220.0f, 0.0f}, 72.0f);
    parts.messageText->gameObject().setActive(false);
    parts.scoreLayer = &child(container, "ScoreLayer");

    parts.makeShortBox = &makeShortBox;
    parts.makeLongBox = &makeLongBox;
    parts.makeBonusBox = &makeBonusBox;
    parts.makeScoreLabel = &makeScoreLabel;
    parts.makeTouchEffect = &makeTouchEffect;
    parts.makeSoundPlayer = &makeSoundPlayer;

    field.controller->setParts(parts);
    return field;
}

}  // namespace tonkerel
