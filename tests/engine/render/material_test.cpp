/*
 * Checks the two stores of shader properties: Material, which has an identity, a version and a
 * shader name, and PropertyBlock, a plain value holding named floats, colours and textures. Both
 * look properties up by name, with a separate space for each kind, and answer an unset name with a
 * neutral value instead of an error. The has methods are what separates a stored neutral value
 * from a missing one. Copying is tested closely because writes to one object must not show up in
 * another.
 */
#include "engine/render/material.h"
#include "engine/render/property_block.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(Material, UnsetPropertiesReadAsNeutralValuesAndHasTellsThemApart) {
    Material material("Lit");
    EXPECT_EQ(material.shaderName(), "Lit");
    EXPECT_FALSE(material.hasFloat("_FogMin"));
    // Reading a missing float gives 0, the same as a float stored as 0, so callers that care must
    // ask hasFloat first.
    EXPECT_EQ(material.getFloat("_FogMin"), 0);
    EXPECT_FALSE(material.hasColor("_Color"));
    EXPECT_TRUE(material.color() == Color::clear());
    EXPECT_FALSE(material.hasTexture("_MainTex"));
    EXPECT_EQ(material.mainTexture(), nullptr);
    // The neutral scale is 1 and not 0, since a scale of 0 would squeeze the whole texture into a
    // single point.
    EXPECT_TRUE(material.getTextureScale("_MainTex") == Vec2(1, 1));
    EXPECT_TRUE(material.getTextureOffset("_MainTex") == Vec2(0, 0));

    material.setFloat("_FogMin", 0);
    EXPECT_TRUE(material.hasFloat("_FogMin"));
    // A null texture is still a stored entry: hasTexture reports that the name was set, not that a
    // texture is there.
    material.setTexture("_ShadowTex", nullptr);
    EXPECT_TRUE(material.hasTexture("_ShadowTex"));
    EXPECT_FALSE(material.hasFloat("_FogMax"));
}

TEST(Material, SettersOverwriteByNameAndEveryChangeMovesTheVersion) {
    Material material;
    auto version = material.version();
    // The unary plus turns each lambda into a plain function pointer. Lambdas have distinct types,
    // and the list needs a single element type.
    const auto changes = {
        +[](Material& m) { m.setFloat("_FogMax", 3); },
        +[](Material& m) { m.setFloat("_FogMax", 4); },
        +[](Material& m) { m.setColor(Color::red()); },
        +[](Material& m) { m.setMainTexture(Texture::white()); },
        +[](Material& m) {
            m.setTextureScale("_MainTex", {2, 1});
        },
        +[](Material& m) {
            m.setTextureOffset("_MainTex", {0.5f, 0});
        },
        +[](Material& m) { m.setShaderName("Decal"); },
    };
    for (auto change : changes) {
        change(material);
        // Compared with the version just before this change, so a single setter that forgets to
        // move it fails. Code that caches by version would otherwise keep stale values.
        EXPECT_GT(material.version(), version);
        version = material.version();
    }
    EXPECT_EQ(material.getFloat("_FogMax"), 4);
    // The two writes to _FogMax left one entry holding the later value, 4.
    EXPECT_EQ(material.floats().size(), 1u);
    // The setter without a name wrote to _Color; the two reads are the same property.
    EXPECT_TRUE(material.getColor("_Color") == Color::red());
    EXPECT_EQ(material.mainTexture(), Texture::white());
    // Scale and offset of one texture are stored apart: setting the offset later did not reset the
    // scale.
    EXPECT_TRUE(material.getTextureScale("_MainTex") == Vec2(2, 1));
    EXPECT_TRUE(material.getTextureOffset("_MainTex") == Vec2(0.5f, 0));
    EXPECT_EQ(material.shaderName(), "Decal");
}

TEST(Material, CopyIsIndependentOfItsOriginalInEveryKindOfProperty) {
    auto original = Material::make("Decal");
    original->name = "Splash";
    original->blendMode = BlendMode::AlphaBlend;
    original->setColor(Color::white());
    original->setFloat("_FogFalloff", 1);
    TextureHandle shape = Texture::filled(2, 2, Color::white());
    original->setTexture("_ShadowTex", shape);
    original->setTextureScale("_ShadowTex", {3, 3});

    MaterialHandle copy = original->copy();
    ASSERT_NE(copy, original);
    // A copy gets an id of its own, so anything keyed by id treats the two materials as different.
    EXPECT_NE(copy->id(), original->id());
    EXPECT_EQ(copy->shaderName(), "Decal");
    EXPECT_EQ(copy->name, "Splash");
    EXPECT_EQ(copy->blendMode, BlendMode::AlphaBlend);
    EXPECT_TRUE(copy->color() == Color::white());
    // The handle is copied, not the image: both materials refer to the same texture until one of
    // them is given another.
    EXPECT_EQ(copy->getTexture("_ShadowTex"), shape);
    EXPECT_TRUE(copy->getTextureScale("_ShadowTex") == Vec2(3, 3));

    // Overwrites each kind of property in the copy, so storage shared by accident in any of them
    // would change the original below.
    copy->setColor(Color::red());
    copy->setFloat("_FogFalloff", 7);
    copy->setTexture("_ShadowTex", Texture::white());
    copy->setTextureScale("_ShadowTex", {1, 2});
    EXPECT_TRUE(original->color() == Color::white());
    EXPECT_EQ(original->getFloat("_FogFalloff"), 1);
    EXPECT_EQ(original->getTexture("_ShadowTex"), shape);
    EXPECT_TRUE(original->getTextureScale("_ShadowTex") == Vec2(3, 3));

    // Changing the original afterwards leaves the copy alone as well.
    original->setColor(Color::green());
    EXPECT_TRUE(copy->color() == Color::red());
}

TEST(Material, AssignmentTakesTheContentsButKeepsTheIdentity) {
    Material target("A");
    const auto id = target.id();
    Material source("B");
    source.setFloat("_EmissionPower", 2);
    target = source;
    // Unlike copy(), assignment fills an existing material, so whatever refers to the target by id
    // still finds it, now with the shader and values of the source.
    EXPECT_EQ(target.id(), id);
    EXPECT_EQ(target.shaderName(), "B");
    EXPECT_EQ(target.getFloat("_EmissionPower"), 2);
}

TEST(PropertyBlock, HoldsFloatsColoursAndTexturesByNameUntilCleared) {
    PropertyBlock block;
    EXPECT_TRUE(block.empty());
    block.setFloat("_FogMin", 1.5f);
    block.setFloat("_FogMin", 2.5f);
    block.setColor("_FogColor", Color::blue());
    block.setTexture("_MainTex", Texture::white());
    // Four writes make three entries, since the second _FogMin replaced the first. The size counts
    // floats, colours and textures together.
    EXPECT_EQ(block.size(), 3);
    EXPECT_TRUE(block.hasFloat("_FogMin"));
    EXPECT_EQ(block.getFloat("_FogMin"), 2.5f);
    EXPECT_FALSE(block.hasColor("_FogMin")); // kinds are separate
    EXPECT_TRUE(block.getColor("_FogColor") == Color::blue());
    EXPECT_EQ(block.getTexture("_MainTex"), Texture::white());
    EXPECT_EQ(block.getFloat("_Missing"), 0);
    EXPECT_TRUE(block.getColor("_Missing") == Color::clear());
    EXPECT_EQ(block.getTexture("_Missing"), nullptr);

    // Copied before the clear, so the checks that follow show the copy keeps its three entries
    // when the source is emptied.
    PropertyBlock copy = block;
    EXPECT_TRUE(copy == block);
    block.clear();
    EXPECT_TRUE(block.empty());
    EXPECT_FALSE(block.hasFloat("_FogMin"));
    EXPECT_FALSE(block.hasColor("_FogColor"));
    EXPECT_FALSE(block.hasTexture("_MainTex"));
    EXPECT_FALSE(copy == block);
    EXPECT_EQ(copy.size(), 3);
}

TEST(PropertyBlock, FindsEveryNameWhateverOrderTheyWereWrittenIn) {
    // The names are unsorted and several share long beginnings, which would expose a lookup that
    // relies on insertion order or compares just part of a name.
    const char* names[] = {"_FogWaveFreqZ", "_Color",  "_FogMin", "_ANIMATION",
                           "_FogWaveFreqX", "_FogMax", "_A"};
    PropertyBlock block;
    float value = 1;
    for (const char* name : names) {
        block.setFloat(name, value++);
    }
    // Restarting at 1 and walking the names in the same order pairs each name with the value it
    // was given, 1 to 7.
    value = 1;
    for (const char* name : names) {
        EXPECT_EQ(block.getFloat(name), value++) << name;
    }
    EXPECT_EQ(block.size(), 7);
    EXPECT_FALSE(block.hasFloat("_Fog")); // a prefix of stored names is not one of them
    EXPECT_FALSE(block.hasFloat("_FogWaveFreqY"));
    // Copying over a block that already holds other values replaces them all.
    PropertyBlock target;
    target.setFloat("_Other", 5);
    // Assignment replaces and does not merge, so _Other must be gone afterwards.
    target = block;
    EXPECT_TRUE(target == block);
    EXPECT_FALSE(target.hasFloat("_Other"));
}

} // namespace
