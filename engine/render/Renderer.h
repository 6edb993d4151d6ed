#pragma once
// Base of everything drawn from a transform: material slots, a property block and world bounds.
// Enabled renderers on active objects are listed in the RenderRegistry for the GL side.

#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshData.h"
#include "engine/scene/Component.h"

#include <glm/mat4x4.hpp>

#include <vector>

namespace engine {

/// What kind of renderer a Renderer is, so the draw list can switch without casts.
enum class RendererKind { Mesh, SkinnedMesh, Sprite, Text };

/// Shadow casting of a renderer; stored for templates, the renderer draws no shadows.
enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

/// A component that draws something at its object's transform.
class Renderer : public Component {
public:
    ~Renderer() override;

    /// What this renderer is.
    virtual RendererKind kind() const = 0;

    /// The first shared material, or nullptr.
    MaterialPtr sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    /// Replaces the first material slot (adds one when there is none).
    void SetSharedMaterial(MaterialPtr material);
    /// Same as SetSharedMaterial (assigning a material shares it, it does not copy).
    void SetMaterial(MaterialPtr material) { SetSharedMaterial(std::move(material)); }
    /// Every material slot (one per sub-mesh; missing slots reuse the last material).
    const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<MaterialPtr> materials);
    /// This renderer's own copy of the first material, made on first use; later changes touch
    /// only this renderer. Nullptr when there is no material.
    MaterialPtr material();
    /// Own copies of every slot, made on first use.
    const std::vector<MaterialPtr>& materials();
    /// The material drawn for a sub-mesh slot (the last one for slots past the end), or nullptr.
    const Material* MaterialForSlot(int slot) const;

    /// Copies the overrides into this renderer (the caller's block may be reused).
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    /// Copies this renderer's overrides into block.
    void GetPropertyBlock(MaterialPropertyBlock& block) const { block = block_; }
    /// True when some override is set.
    bool HasPropertyBlock() const { return !block_.isEmpty(); }
    /// The overrides, or nullptr when there are none.
    const MaterialPropertyBlock* propertyBlock() const {
        return block_.isEmpty() ? nullptr : &block_;
    }

    /// Local-space box of what is drawn, before the object's transform.
    virtual Bounds localBounds() const = 0;
    /// World-space box: localBounds through the object's full matrix (scale included).
    Bounds bounds() const;
    /// The object's local-to-world matrix, which local bounds and vertices are drawn with.
    const glm::mat4& localToWorldMatrix() const;

    /// Stored for templates; ignored when drawing.
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    /// Stored for templates; ignored when drawing.
    bool receiveShadows = true;
    /// Order among transparent renderers of one queue at equal depth (higher draws later).
    int sortingOrder = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderRegistry;

    std::vector<MaterialPtr> materials_;
    bool ownsMaterials_ = false;
    MaterialPropertyBlock block_;
    int registrySlot_ = -1;
};

}  // namespace engine
