// Trees no scene file can make but game code can: copies and teardown of a tree 20,000 levels
// deep must not run out of stack, and references inside the copy still point into it.
#include <memory>

#include <gtest/gtest.h>

#include "platform/core/component_type.h"
#include "platform/core/world.h"

namespace engine {
namespace {

class Link : public Behaviour {
  public:
    Ref<SceneObject> target;
    static void describe(TypeBuilder<Link>& type) { type.field("target", &Link::target); }
    static inline int destroyedCount = 0;

  protected:
    void onDestroyed() override { ++destroyedCount; }
};

TEST(DeepTrees, ATwentyThousandLevelTreeCopiesAndTearsDownWithoutRecursion) {
    componentRegistry().add<Link>("DeepTreeLink");
    constexpr int kDepth = 20000;
    std::shared_ptr<SceneObject> root = SceneObject::create("Level 0");
    SceneObject* deepest = root.get();
    for (int i = 1; i < kDepth; ++i) {
        std::shared_ptr<SceneObject> next = SceneObject::create("Level");
        next->setParent(deepest, false);
        deepest = next.get();
    }
    // The deepest object points at the root, which the copy must map to its own root.
    deepest->addComponent<Link>()->target = Ref<SceneObject>(root.get());

    std::shared_ptr<SceneObject> copy = World::copyTree(*root);
    int depth = 1;
    SceneObject* walk = copy.get();
    while (walk->childCount() > 0) {
        walk = walk->child(0).get();
        ++depth;
    }
    EXPECT_EQ(depth, kDepth);
    ASSERT_TRUE(walk->component<Link>());
    EXPECT_EQ(walk->component<Link>()->target.get(), copy.get());

    {
        World world;
        world.add(copy);
        Link::destroyedCount = 0;
        world.destroyNow(*copy);
        EXPECT_EQ(Link::destroyedCount, 1);
    }
    copy.reset();
    root.reset();  // the original goes by its destructor alone
}

TEST(DeepTrees, ManyRootsLeaveTheWorldInTheOrderTheyCame) {
    World world;
    for (int i = 0; i < 3; ++i) {
        world.createObject("Root " + std::to_string(i));
    }
    world.destroyNow(*world.roots()[1]);
    ASSERT_EQ(world.roots().size(), 2u);
    EXPECT_EQ(world.roots()[0]->name(), "Root 0");
    EXPECT_EQ(world.roots()[1]->name(), "Root 2");
}

}  // namespace
}  // namespace engine
