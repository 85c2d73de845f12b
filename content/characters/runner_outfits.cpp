/*
 * Dresses a runner for its mode in two independent steps. outfitFor picks a material for each bone
 * from the mode's clothes, ready for buildSkeleton to draw with, and dressRunner then hangs small
 * unit-mesh pieces on the finished bones, so the skeleton has to be built first. Both take their
 * colours from one RunnerMaterials palette, while the piece meshes are shared by all runners.
 * Pieces on bones are plain child objects that follow the bone; the skateboard hangs on the model
 * itself and is the one thing returned as a prop.
 */
#include "content/characters/runner_outfits.h"

#include "engine/core/engine.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

#include <cstddef>

namespace content {
namespace {

using engine::Color;
using engine::MaterialHandle;
using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

// Each call makes a new material, so two palettes share nothing, not even skin or black.
// Recolouring a material therefore changes the models dressed from that palette and no others.
engine::MaterialHandle lit(const char* name, Color color) {
    auto material = engine::Material::make("Lit");
    material->name = name;
    material->setColor(color);
    return material;
}

// Unit shapes that the pieces scale to size; shared by every runner.
struct PieceMeshes {
    // One unit across on each axis, so a piece's scale is also its size: a ball scaled to 0.11 is
    // 0.11 wide. This holds because the bones themselves are left unscaled.
    engine::MeshHandle cube = engine::Mesh::box(Vec3::one());
    engine::MeshHandle ball = engine::Mesh::sphere(0.5f, 10, 7);
    // The axis of the disc is its local y. The y scale is thus its thickness, and x and z are its
    // diameter.
    engine::MeshHandle disc = engine::Mesh::cylinder(0.5f, 1, 10);
};

// Built on the first call and kept until the program ends, so dressing another runner reuses the
// same three meshes.
const PieceMeshes& pieceMeshes() {
    static const PieceMeshes meshes;
    return meshes;
}

// Dereferences the entry unchecked, so the array must be the filled one that buildSkeleton
// returns.
SceneObject& bone(const BoneObjects& bones, Bone which) {
    return *bones[static_cast<std::size_t>(which)];
}

// Position is relative to the parent's pivot, which for a bone is its joint, not the middle of the
// limb. The rotation turns the piece after scaling, so scale is given along the piece's own axes.
struct Piece {
    const char* name;
    engine::MeshHandle mesh;
    MaterialHandle material;
    Vec3 position;
    Vec3 scale;
    Vec3 euler{};
};

// A drawn piece without a body of its own: it goes wherever its bone goes, also in a fall.
SceneObject& addPiece(engine::Engine& engine, SceneObject& parent, const Piece& piece) {
    SceneObject& object = engine.createObject(piece.name, &parent);
    // The layer is copied once, at creation. A parent must be on its final layer before pieces are
    // added to it.
    object.setLayer(parent.layer());
    object.transform().setLocalPosition(piece.position);
    object.transform().setLocalRotation(Quat::euler(piece.euler));
    object.transform().setLocalScale(piece.scale);
    object.addComponent<engine::MeshRenderer>(piece.mesh, piece.material);
    return object;
}

// The lower arm's capsule ends 0.30 below the elbow (centre -0.14, half length 0.16), so a ball
// centred at -0.31 caps the wrist. A change to the arm's length in the bone table must be matched
// here.
void addHands(engine::Engine& engine, const BoneObjects& bones, const MaterialHandle& material, float size) {
    const PieceMeshes& m = pieceMeshes();
    for (Bone arm : {Bone::LeftLowerArm, Bone::RightLowerArm}) {
        addPiece(engine, bone(bones, arm), {"Hand", m.ball, material, {0, -0.31f, 0}, Vec3::one() * size});
    }
}

// Half the height is added so that the sole stays at -0.45, the bottom of the shin capsule,
// whatever the shoe's thickness: a 0.08 high shoe is centred at -0.41, a 0.05 bare foot at -0.425.
// The 0.04 forward shift makes the toes stick out further than the heel.
void addFeet(engine::Engine& engine, const BoneObjects& bones, const MaterialHandle& material, Vec3 size) {
    const PieceMeshes& m = pieceMeshes();
    for (Bone leg : {Bone::LeftLowerLeg, Bone::RightLowerLeg}) {
        addPiece(engine, bone(bones, leg),
                 {"Foot", m.cube, material, {0, -0.45f + size.y * 0.5f, 0.04f}, size});
    }
}

void addHair(engine::Engine& engine, const BoneObjects& bones, const RunnerMaterials& p) {
    addPiece(engine, bone(bones, Bone::Head),
             {"Hair", pieceMeshes().ball, p.hair, {0, 0.2f, -0.02f}, {0.3f, 0.2f, 0.3f}});
}

// The board under the skater's feet, a prop of the model itself (not of a bone) so that it can be
// shown and hidden alone and stays level while the legs move.
SceneObject& buildBoard(engine::Engine& engine, SceneObject& model, const RunnerMaterials& p) {
    const PieceMeshes& m = pieceMeshes();
    SceneObject& board = engine.createObject("Skateboard", &model);
    board.setLayer(kAnimatedBoneLayer); // the ragdoll moves the whole model between layers, board included
    // The height puts the wheels on the model's origin plane: 0.075 - 0.045 for the wheel centre -
    // 0.035 for its radius gives -0.005, which is ground level within half a hundredth.
    board.transform().setLocalPosition({0, 0.075f, 0.05f});
    addPiece(engine, board, {"Deck", m.cube, p.racer, {0, 0, 0}, {0.28f, 0.035f, 0.9f}});
    addPiece(engine, board, {"Grip", m.cube, p.black, {0, 0.02f, 0}, {0.26f, 0.006f, 0.84f}});
    // Nose and tail have opposite pitches so that both outer ends tilt upwards. Their centres at
    // 0.47 lie just past the deck's half length of 0.45, so each overlaps the deck and leaves no
    // gap.
    addPiece(engine, board,
             {"Nose", m.cube, p.racer, {0, 0.02f, 0.47f}, {0.28f, 0.035f, 0.08f}, {-20, 0, 0}});
    addPiece(engine, board,
             {"Tail", m.cube, p.racer, {0, 0.02f, -0.47f}, {0.28f, 0.035f, 0.08f}, {20, 0, 0}});
    for (float z : {-0.3f, 0.3f}) {
        addPiece(engine, board, {"Truck", m.cube, p.white, {0, -0.03f, z}, {0.22f, 0.025f, 0.05f}});
        for (float x : {-0.12f, 0.12f}) {
            // Turned 90 about z, the disc's axis lies across the board, making 0.045 the wheel's
            // width and 0.07 its diameter.
            addPiece(engine, board,
                     {"Wheel", m.disc, p.wheel, {x, -0.045f, z}, {0.07f, 0.045f, 0.07f}, {0, 0, 90}});
        }
    }
    // The reference stays usable after return because the engine created the object under the
    // model; dressRunner wraps it in a Ref.
    return board;
}

// Head pieces sit around the head ball (centre 0.15 above the neck, radius about 0.14).
void dressNormal(engine::Engine& engine, const BoneObjects& bones, const RunnerMaterials& p) {
    const PieceMeshes& m = pieceMeshes();
    addHair(engine, bones, p);
    SceneObject& head = bone(bones, Bone::Head);
    // The cap spans 0.155 to 0.305 above the neck and the hair 0.1 to 0.3, so the crown of the cap
    // just covers the hair while hair still shows below it.
    addPiece(engine, head, {"Cap", m.ball, p.racer, {0, 0.23f, 0}, {0.3f, 0.15f, 0.3f}});
    addPiece(engine, head, {"Visor", m.cube, p.racerDark, {0, 0.22f, 0.16f}, {0.22f, 0.02f, 0.14f}});
    addHands(engine, bones, p.skin, 0.11f);
    addFeet(engine, bones, p.white, {0.13f, 0.08f, 0.25f});
}

// No hair is added, since the helmet spans 0.06 to 0.32 and would hide nearly all of it. The same
// goes for the other modes with a cap or helmet.
void dressSkater(engine::Engine& engine, const BoneObjects& bones, const RunnerMaterials& p) {
    const PieceMeshes& m = pieceMeshes();
    SceneObject& head = bone(bones, Bone::Head);
    addPiece(engine, head, {"Helmet", m.ball, p.racerLight, {0, 0.19f, 0}, {0.34f, 0.26f, 0.34f}});
    addPiece(engine, head, {"Helmet Stripe", m.cube, p.black, {0, 0.31f, 0}, {0.05f, 0.03f, 0.3f}});
    // The pivot of the lower leg is the knee, so a pad near its origin sits on the joint and turns
    // with the shin. It goes on the front (+z); the elbow pads below go behind (-z).
    for (Bone leg : {Bone::LeftLowerLeg, Bone::RightLowerLeg}) {
        addPiece(engine, bone(bones, leg),
                 {"Knee Pad", m.cube, p.black, {0, -0.02f, 0.07f}, {0.16f, 0.13f, 0.06f}});
    }
    for (Bone arm : {Bone::LeftLowerArm, Bone::RightLowerArm}) {
        addPiece(engine, bone(bones, arm),
                 {"Elbow Pad", m.cube, p.black, {0, -0.02f, -0.05f}, {0.13f, 0.1f, 0.05f}});
    }
    addHands(engine, bones, p.skin, 0.1f);
    addFeet(engine, bones, p.black, {0.14f, 0.09f, 0.26f});
}

void dressSwimmer(engine::Engine& engine, const BoneObjects& bones, const RunnerMaterials& p) {
    const PieceMeshes& m = pieceMeshes();
    SceneObject& head = bone(bones, Bone::Head);
    addPiece(engine, head, {"Swim Cap", m.ball, p.racer, {0, 0.19f, -0.01f}, {0.31f, 0.24f, 0.31f}});
    addPiece(engine, head, {"Goggle Strap", m.cube, p.black, {0, 0.16f, 0.01f}, {0.3f, 0.035f, 0.26f}});
    // The lenses reach z = 0.155, just beyond the head ball's radius of 0.143, so they show in
    // front of the face instead of sinking into it.
    for (float x : {-0.055f, 0.055f}) {
        addPiece(engine, head, {"Goggle Lens", m.ball, p.lens, {x, 0.16f, 0.135f}, {0.085f, 0.06f, 0.04f}});
    }
    addHands(engine, bones, p.skin, 0.11f);
    addFeet(engine, bones, p.skin, {0.1f, 0.05f, 0.22f}); // barefoot
}

void dressClimber(engine::Engine& engine, const BoneObjects& bones, const RunnerMaterials& p) {
    const PieceMeshes& m = pieceMeshes();
    SceneObject& head = bone(bones, Bone::Head);
    addPiece(engine, head, {"Climbing Helmet", m.ball, p.yellow, {0, 0.2f, 0}, {0.33f, 0.22f, 0.33f}});
    addPiece(engine, head,
             {"Head Lamp", m.disc, p.white, {0, 0.22f, 0.16f}, {0.06f, 0.03f, 0.06f}, {90, 0, 0}});
    SceneObject& chest = bone(bones, Bone::Chest);
    // The chest box ends at z = -0.12 and the pack runs from there to -0.26, so the two touch
    // without overlapping. Moving or resizing either one needs the other adjusted.
    addPiece(engine, chest, {"Backpack", m.cube, p.orange, {0, 0.12f, -0.19f}, {0.3f, 0.32f, 0.14f}});
    addPiece(engine, chest,
             {"Rope Coil", m.disc, p.yellow, {0, 0.3f, -0.2f}, {0.22f, 0.06f, 0.22f}, {90, 0, 0}});
    // Slightly larger than the hips box (0.34 by 0.22), so it stands out 0.015 on each side; at
    // equal size the surfaces would coincide and flicker. The crawler's belt works the same way
    // with 0.01.
    addPiece(engine, bone(bones, Bone::Hips),
             {"Harness", m.cube, p.black, {0, 0.02f, 0}, {0.37f, 0.07f, 0.25f}});
    addHands(engine, bones, p.black, 0.13f); // gloves
    addFeet(engine, bones, p.orange, {0.12f, 0.08f, 0.24f});
}

void dressCrawler(engine::Engine& engine, const BoneObjects& bones, const RunnerMaterials& p) {
    const PieceMeshes& m = pieceMeshes();
    SceneObject& head = bone(bones, Bone::Head);
    addPiece(engine, head, {"Army Helmet", m.ball, p.olive, {0, 0.2f, 0}, {0.36f, 0.22f, 0.36f}});
    addPiece(engine, head, {"Helmet Rim", m.disc, p.camo, {0, 0.16f, 0}, {0.38f, 0.02f, 0.38f}});
    // These bands carry the racer's colour for this mode, as the fatigues and helmet are olive and
    // camo. They are 0.15 wide around a 0.13 arm, so they stay visible.
    for (Bone arm : {Bone::LeftUpperArm, Bone::RightUpperArm}) {
        addPiece(engine, bone(bones, arm),
                 {"Arm Band", m.disc, p.racer, {0, -0.1f, 0}, {0.15f, 0.07f, 0.15f}});
    }
    addPiece(engine, bone(bones, Bone::Hips),
             {"Belt", m.cube, p.brown, {0, 0.06f, 0}, {0.36f, 0.06f, 0.24f}});
    addHands(engine, bones, p.skin, 0.11f);
    addFeet(engine, bones, p.brown, {0.14f, 0.11f, 0.25f}); // boots
}

void dressHurdler(engine::Engine& engine, const BoneObjects& bones, const RunnerMaterials& p) {
    const PieceMeshes& m = pieceMeshes();
    addHair(engine, bones, p);
    addPiece(engine, bone(bones, Bone::Head),
             {"Headband", m.disc, p.white, {0, 0.19f, 0}, {0.3f, 0.05f, 0.3f}});
    SceneObject& chest = bone(bones, Bone::Chest);
    addPiece(engine, chest, {"Race Bib", m.cube, p.white, {0, 0.12f, 0.125f}, {0.22f, 0.16f, 0.02f}});
    // The number's front is at z = 0.141 and the bib's at 0.135, which keeps the number visible on
    // top of the bib.
    addPiece(engine, chest, {"Bib Number", m.cube, p.black, {0, 0.12f, 0.136f}, {0.08f, 0.09f, 0.01f}});
    addHands(engine, bones, p.skin, 0.11f);
    addFeet(engine, bones, p.neon, {0.12f, 0.07f, 0.25f}); // spikes
}

} // namespace

// The shades are mixes of the racer's colour: a channel of 0.5 becomes 0.3 in the dark shade (40%
// towards black) and 0.725 in the light one (45% towards white). Their alpha is set to 1 whatever
// the racer's colour has.
RunnerMaterials RunnerMaterials::make(Color racerColor) {
    const Color dark = Color::lerp(racerColor, Color::black(), 0.4f);
    const Color light = Color::lerp(racerColor, Color::white(), 0.45f);
    RunnerMaterials p;
    p.racerColor = racerColor;
    p.racer = lit("Runner Racer", racerColor);
    p.racerDark = lit("Runner Racer Dark", {dark.r, dark.g, dark.b, 1});
    p.racerLight = lit("Runner Racer Light", {light.r, light.g, light.b, 1});
    p.skin = lit("Runner Skin", Color::hex(0xF2C29B));
    p.hair = lit("Runner Hair", Color::hex(0x3B2A20));
    p.white = lit("Runner White", Color::hex(0xF4F4F6));
    p.black = lit("Runner Black", Color::hex(0x24262B));
    p.denim = lit("Runner Denim", Color::hex(0x3B5B8C));
    p.navy = lit("Runner Navy", Color::hex(0x27304A));
    p.olive = lit("Runner Olive", Color::hex(0x5F7340));
    p.camo = lit("Runner Camo", Color::hex(0x46522E));
    p.khaki = lit("Runner Khaki", Color::hex(0x9C8B62));
    p.brown = lit("Runner Brown", Color::hex(0x5A3B24));
    p.yellow = lit("Runner Yellow", Color::hex(0xFFC83D));
    p.orange = lit("Runner Orange", Color::hex(0xF26A21));
    p.neon = lit("Runner Neon", Color::hex(0xC6FF3D));
    p.lens = lit("Runner Lens", Color::hex(0x5FD4FF));
    p.wheel = lit("Runner Wheel", Color::hex(0xFFE27A));
    return p;
}

// Works in two stages: the mode picks seven materials by zone, then each bone looks up its zone in
// the skeleton table. Left and right limbs, and spine and chest, match because they share a zone.
// A bone added to the table needs no change here unless it brings a new zone.
BoneMaterials outfitFor(Mode mode, const RunnerMaterials& p) {
    // Materials by zone: head, torso, upper arm, lower arm, pelvis, upper leg, lower leg.
    struct Clothes {
        MaterialHandle head, torso, upperArm, lowerArm, pelvis, upperLeg, lowerLeg;
    };
    // The starting value is what Normal wears, and also any mode without a case. Each case below
    // replaces all seven entries, in the order head to lower leg, so nothing of it leaks into
    // another mode.
    Clothes c{p.skin, p.racer, p.racer, p.skin, p.navy, p.navy, p.skin}; // tee and shorts
    switch (mode) {
    case Mode::Skateboard: // hoodie and jeans
        c = {p.skin, p.racer, p.racer, p.racer, p.denim, p.denim, p.denim};
        break;
    case Mode::Swimming: // trunks only
        c = {p.skin, p.skin, p.skin, p.skin, p.racer, p.skin, p.skin};
        break;
    case Mode::WallClimbing: // long sleeves and khaki trousers
        c = {p.skin, p.racer, p.racer, p.racerDark, p.khaki, p.khaki, p.khaki};
        break;
    case Mode::Crawling: // fatigues
        c = {p.skin, p.olive, p.olive, p.olive, p.camo, p.camo, p.camo};
        break;
    case Mode::HurdleJump: // singlet and short shorts
        c = {p.skin, p.racer, p.skin, p.skin, p.racerDark, p.skin, p.skin};
        break;
    default:
        break;
    }
    BoneMaterials materials;
    // There is no default case: a zone added without a branch here would leave its bones with an
    // unassigned material.
    for (std::size_t i = 0; i < kBoneCount; ++i) {
        switch (runnerBones()[i].zone) {
        case BodyZone::Head:
            materials[i] = c.head;
            break;
        case BodyZone::Torso:
            materials[i] = c.torso;
            break;
        case BodyZone::UpperArm:
            materials[i] = c.upperArm;
            break;
        case BodyZone::LowerArm:
            materials[i] = c.lowerArm;
            break;
        case BodyZone::Pelvis:
            materials[i] = c.pelvis;
            break;
        case BodyZone::UpperLeg:
            materials[i] = c.upperLeg;
            break;
        case BodyZone::LowerLeg:
            materials[i] = c.lowerLeg;
            break;
        }
    }
    return materials;
}

// The bones are used for worn pieces and the model for the board alone. For modes other than
// Skateboard the returned list is empty, and a mode without a case adds nothing at all.
std::vector<engine::Ref<SceneObject>> dressRunner(engine::Engine& engine, Mode mode, SceneObject& model,
                                                  const BoneObjects& bones,
                                                  const RunnerMaterials& materials) {
    std::vector<engine::Ref<SceneObject>> props;
    switch (mode) {
    case Mode::Normal:
        dressNormal(engine, bones, materials);
        break;
    case Mode::Skateboard:
        dressSkater(engine, bones, materials);
        props.emplace_back(buildBoard(engine, model, materials));
        break;
    case Mode::Swimming:
        dressSwimmer(engine, bones, materials);
        break;
    case Mode::WallClimbing:
        dressClimber(engine, bones, materials);
        break;
    case Mode::Crawling:
        dressCrawler(engine, bones, materials);
        break;
    case Mode::HurdleJump:
        dressHurdler(engine, bones, materials);
        break;
    default:
        break;
    }
    return props;
}

} // namespace content
