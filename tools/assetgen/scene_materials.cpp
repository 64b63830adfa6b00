#include "tools/assetgen/scene_materials.h"

#include <stdexcept>

#include "tools/assetgen/scene_layout.h"

namespace assetgen {

namespace {

static_assert(kScreenMaterialSlot == kScreenMaterial);

MaterialSpec material(const char* name, glm::vec4 base, int texture, glm::vec3 ambient, glm::vec3 diffuse,
                      glm::vec3 specular, float shininess, AlphaMode alphaMode = AlphaMode::Opaque)
{
    MaterialSpec m;
    m.name = name;
    m.baseColor = base;
    m.colorTexture = texture;
    m.ambient = ambient;
    m.diffuse = diffuse;
    m.specular = specular;
    m.shininess = shininess;
    m.alphaMode = alphaMode;
    return m;
}

} // namespace

void addSceneMaterials(GltfDocument& doc)
{
    const int ground = doc.addTexture(kGroundTextureFile);
    const int floor = doc.addTexture(kFloorTextureFile);
    const int floorShine = doc.addTexture(kFloorShineFile);
    const int track = doc.addTexture(kTrackTextureFile);
    const int trackShine = doc.addTexture(kTrackShineFile);
    const int stone = doc.addTexture(kStoneTextureFile);
    const int stoneShine = doc.addTexture(kStoneShineFile);
    const int grating = doc.addTexture(kGratingTextureFile);
    const int spire = doc.addTexture(kSpireTextureFile);
    const int rock = doc.addTexture(kRockTextureFile);

    const glm::vec4 white{1.0f};
    using glm::vec3;
    // Textured surfaces take their colour from the texture; the Blinn-Phong
    // terms only shape the light. The ambient terms are low: the daylight's
    // exposure lifts everything the sun does not reach, and shadows should
    // stay dark. No term is exactly 0 or 1: the import would "correct" such
    // values. Translucent ones take their alpha from the base colour (the
    // vertex colour), masked ones from their texture.
    auto withShine = [](MaterialSpec m, int shine) {
        m.specularTexture = shine;
        return m;
    };
    doc.addMaterial(material("Ground", white, ground, vec3(0.07f), vec3(0.85f), vec3(0.03f), 8.0f));
    doc.addMaterial(
        withShine(material("Floor Tiles", white, floor, vec3(0.07f), vec3(0.80f), vec3(0.5f), 24.0f), floorShine));
    doc.addMaterial(
        withShine(material("Track", white, track, vec3(0.06f), vec3(0.70f), vec3(0.6f), 40.0f), trackShine));
    doc.addMaterial(
        withShine(material("Cast Stone", white, stone, vec3(0.07f), vec3(0.80f), vec3(0.3f), 12.0f), stoneShine));
    // The show turns this one into a mirror of the sky (it is on primitive 4).
    doc.addMaterial(material("Chrome", {0.90f, 0.90f, 0.95f, 1.0f}, -1, vec3(0.60f), vec3(0.50f), vec3(0.98f), 96.0f));
    // Blue-black metal: posts, brackets, lamp fittings, screen housings.
    doc.addMaterial(
        material("Dark Metal", {0.012f, 0.022f, 0.055f, 1.0f}, -1, vec3(0.06f), vec3(0.70f), vec3(0.70f), 48.0f));
    doc.addMaterial(material("Lamp Glass", {1.0f, 0.92f, 0.75f, 0.55f}, -1, vec3(0.90f), vec3(0.80f), vec3(0.90f),
                             64.0f, AlphaMode::Blend));
    doc.addMaterial(material("Canopy Glass", {0.35f, 0.60f, 0.70f, 0.28f}, -1, vec3(0.30f), vec3(0.60f), vec3(0.90f),
                             80.0f, AlphaMode::Blend));
    doc.addMaterial(material("Grating", white, grating, vec3(0.06f), vec3(0.70f), vec3(0.70f), 40.0f, AlphaMode::Mask));
    doc.addMaterial(
        material("Cable", {0.012f, 0.012f, 0.014f, 1.0f}, -1, vec3(0.05f), vec3(0.60f), vec3(0.35f), 20.0f));
    doc.addMaterial(material("Brass", {0.78f, 0.52f, 0.16f, 1.0f}, -1, vec3(0.20f), vec3(0.80f), vec3(0.95f), 72.0f));
    doc.addMaterial(material("Spire Iron", white, spire, vec3(0.05f), vec3(0.75f), vec3(0.45f), 36.0f));
    doc.addMaterial(
        material("Signal Panel", {0.12f, 0.16f, 0.22f, 1.0f}, -1, vec3(0.30f), vec3(0.70f), vec3(0.50f), 32.0f));
    doc.addMaterial(material("Rock", white, rock, vec3(0.06f), vec3(0.85f), vec3(0.05f), 6.0f));
    // The show's orange accent.
    doc.addMaterial(
        material("Orange Lacquer", {0.70f, 0.13f, 0.006f, 1.0f}, -1, vec3(0.08f), vec3(0.85f), vec3(0.70f), 56.0f));
    // The show puts the video on this one and sets these same terms itself.
    doc.addMaterial(material("Screen", white, -1, vec3(0.629412f), vec3(0.780392f), vec3(0.992157f), 128.0f));
    // Pale stone for the knob and its pedestal: it catches the blue panel's
    // light, and its high ambient term keeps it pale on the sides the panel
    // does not reach (the blue shots' gamma crushes anything dimmer).
    doc.addMaterial(
        material("Pale Stone", {0.92f, 0.93f, 0.95f, 1.0f}, -1, vec3(0.95f), vec3(0.95f), vec3(0.35f), 16.0f));
    if (int(doc.materials().size()) != kMaterialCount)
        throw std::logic_error("material slots out of order");
}

} // namespace assetgen
