// Objects and their order runner, and the collision body's grid bookkeeping.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "actor/Boss.h"
#include "actor/Player.h"
#include "bullet/Bullet.h"
#include "object/CellList.h"
#include "object/Object.h"
#include "object/ObjectOrder.h"
#include "object/ObjectOrderTask.h"
#include "resource/ImageBullet.h"
#include "support/HeadlessSession.h"
#include "support/ProbeBody.h"

namespace
{

// Initialised at namespace scope, so install() runs during static initialisation, before the tests
// below reach singletons such as ImageBullet.
const auto* const program = testsupport::ProgramSession::install();

// A judge or order that writes its name to a log on each run and answers from a script (the last answer
// repeats).
class ScriptedTask : public ObjectOrderTask
{
  public:
    ScriptedTask(std::string name, std::vector<bool> answers, std::vector<std::string>& log)
        : name(std::move(name)), answers(std::move(answers)), log(log)
    {
    }

    bool run(const std::shared_ptr<Object>&) override
    {
        log.push_back(name);
        // The script must hold at least one answer, since size() - 1 wraps round for an empty
        // vector. With {false, true}, run 0 answers false and run 1 and later answer true.
        const bool answer = answers[std::min(runs, answers.size() - 1)];
        ++runs;
        return answer;
    }

    std::string name;
    std::vector<bool> answers;
    // A reference to the fixture's one log, so judges and orders of different entries land in a
    // single sequence and their order can be checked.
    std::vector<std::string>& log;
    std::size_t runs = 0;
};

class OrderRunner : public ::testing::Test
{
  protected:
    // Appends an entry with a judge and an order answering from their scripts.
    void attach(const std::string& name, std::vector<bool> judgeAnswers, std::vector<bool> orderAnswers)
    {
        auto entry = std::make_shared<ObjectOrder>();
        // The question mark tells the judge's line in the log from the line of the order it
        // guards: "a?" is the question, "a" the act.
        entry->judge = std::make_shared<ScriptedTask>(name + "?", std::move(judgeAnswers), log);
        entry->order = std::make_shared<ScriptedTask>(name, std::move(orderAnswers), log);
        object->orders.push_back(entry);
    }

    std::shared_ptr<Object> object = std::make_shared<Object>();
    std::vector<std::string> log;
};

TEST_F(OrderRunner, AnEmptyListDoesNothing)
{
    EXPECT_TRUE(object->runOrders());
    EXPECT_TRUE(object->orders.empty());
}

TEST_F(OrderRunner, FinishedEntriesLeaveAtOnceAndTheNextStillRunsInTheSameUpdate)
{
    // An order that answers false is finished and its entry leaves; one that answers true stays.
    // Two finished entries stand side by side because removing "a" moves "b" into its place, where
    // a runner that stepped on regardless would skip it.
    attach("a", {true}, {false});
    attach("b", {true}, {false});
    attach("c", {true}, {true});
    attach("d", {true}, {false});

    object->runOrders();
    EXPECT_EQ(log, (std::vector<std::string>{"a?", "a", "b?", "b", "c?", "c", "d?", "d"}));
    ASSERT_EQ(object->orders.size(), 1u);

    // Only "c" answered true, so it alone is asked and run in the second update.
    log.clear();
    object->runOrders();
    EXPECT_EQ(log, (std::vector<std::string>{"c?", "c"}));
}

TEST_F(OrderRunner, AnEntryWhoseJudgeSaysNoWaitsWithoutActing)
{
    // The order's script says false, so a single run would remove the entry. Still having two
    // entries after 100 updates therefore also shows that it never ran.
    attach("waiting", {false}, {false});
    attach("after", {true}, {true});
    for (int update = 0; update < 100; ++update)
        object->runOrders();
    EXPECT_EQ(object->orders.size(), 2u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "waiting"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "after"), 100);
}

TEST(ObjectClear, RestoresTheDefaultsAndKeepsTheListStorage)
{
    auto object = std::make_shared<Object>();
    // Each field gets a value other than the one expected after clear(), so a field that clear()
    // forgot would show. Not all defaults are zero: blendParam goes back to 255 and frameCount to
    // -1.
    object->x = 1.0f;
    object->y = 2.0f;
    object->centerX = 3.0f;
    object->centerY = 4.0f;
    object->speed = 5.0f;
    object->angle = 0.5;
    object->drawAngle = 0.25;
    object->exRate = 1.0;
    object->width = 16;
    object->height = 16;
    object->blendMode = 1;
    object->blendParam = 12;
    object->frameCount = 40;
    object->alive = true;
    object->indestructible = true;
    for (int i = 0; i < 5; ++i)
        object->orders.push_back(std::make_shared<ObjectOrder>());
    // Taken once the five entries are in. Emptying the list must not give up this storage, so
    // swapping in a new vector would fail the last check.
    const auto capacity = object->orders.capacity();

    object->clear();
    EXPECT_EQ(object->x, 0.0f);
    EXPECT_EQ(object->y, 0.0f);
    EXPECT_EQ(object->centerX, 0.0f);
    EXPECT_EQ(object->centerY, 0.0f);
    EXPECT_EQ(object->speed, 0.0f);
    EXPECT_EQ(object->angle, 0.0);
    EXPECT_EQ(object->drawAngle, 0.0);
    EXPECT_EQ(object->exRate, 0.0);
    EXPECT_EQ(object->width, 0);
    EXPECT_EQ(object->height, 0);
    EXPECT_EQ(object->blendMode, 0);
    EXPECT_EQ(object->blendParam, 255);
    EXPECT_EQ(object->frameCount, -1);
    EXPECT_FALSE(object->alive);
    EXPECT_FALSE(object->indestructible);
    EXPECT_TRUE(object->orders.empty());
    EXPECT_EQ(object->orders.capacity(), capacity);
}

// Looks for the node itself by address, in the list its own index names. A node whose index
// changed without relinking is therefore not found. The list is a ring through its head, so the
// walk ends on coming back there.
bool isListed(CellList& grid, const Cell& node)
{
    Cell& head = grid.head(node.index);
    for (Cell* it = head.next; it != &head; it = it->next) {
        if (it == &node)
            return true;
    }
    return false;
}

TEST(MoverGrid, OnlyPositionsInsideThePlayAreaAreRegridded)
{
    // The edges 40, 1200 and 880 still count as inside. The 39.9 case becomes 39 when cut to an
    // integer, and so falls outside.
    struct Case {
        float x;
        float y;
        bool regridded;
    };
    for (const Case& c :
         {Case{1200.0f, 100.0f, true}, Case{1201.0f, 100.0f, false}, Case{100.0f, 880.0f, true},
          Case{100.0f, 881.0f, false}, Case{40.0f, 100.0f, true}, Case{39.9f, 100.0f, false},
          Case{39.0f, 100.0f, false}, Case{100.0f, 39.0f, false}}) {
        // A new grid and body for each case, so that every move starts from the cell of (600,
        // 500).
        CellList grid;
        ProbeBody body(600.0f, 500.0f, makeFilledShape(8, 8));
        body.updateCell(grid);
        const int before = body.cell->index;

        body.moveTo(c.x, c.y, grid);
        // Works out the target cell apart from the body, from the same truncated position and
        // radius.
        Cell expected;
        expected.place(static_cast<int>(c.x), static_cast<int>(c.y), body.radius);
        // If both positions shared a cell, the index would be the same with or without regridding
        // and the case would prove nothing.
        ASSERT_NE(expected.index, before) << "the case must move the body to another cell";
        // The position is stored even when the cell is not updated: after a move to 1201 the
        // body's x is 1201 while its cell is still the old one.
        EXPECT_EQ(body.x, static_cast<int>(c.x));
        EXPECT_EQ(body.y, static_cast<int>(c.y));
        EXPECT_EQ(body.cell->index, c.regridded ? expected.index : before) << c.x << ", " << c.y;
        EXPECT_TRUE(isListed(grid, *body.cell));
    }
}

TEST(MoverGrid, APositionWithNoIntegerCounterpartKeepsTheCell)
{
    CellList grid;
    ProbeBody body(600.0f, 500.0f, makeFilledShape(8, 8));
    body.updateCell(grid);
    const int before = body.cell->index;
    // None of these fits an int, whose largest value is 2147483647, and C++ leaves such a
    // conversion undefined. The body must settle on INT_MIN for all three, even for the large
    // positive value, which is not clamped to INT_MAX.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), 3.0e9f, -3.0e9f}) {
        body.moveTo(bad, 500.0f, grid);
        EXPECT_EQ(body.x, INT_MIN) << bad;
        EXPECT_EQ(body.cell->index, before) << bad;
    }
}

TEST(MoverGrid, AFreshBodyEntersNoListUntilItsFirstUpdate)
{
    CellList grid;
    ProbeBody body(600.0f, 500.0f, makeFilledShape(8, 8));
    // The node exists and has an index from construction, but it is linked only by the first
    // updateCell().
    ASSERT_NE(body.cell, nullptr);
    EXPECT_FALSE(body.cell->isLinked());
    EXPECT_FALSE(grid.head(body.cell->index).isLinked());

    body.updateCell(grid);
    EXPECT_TRUE(isListed(grid, *body.cell));
}

TEST(MoverGrid, ABodyWithoutANodeIsSkipped)
{
    CellList grid;
    ProbeBody body(600.0f, 500.0f, makeFilledShape(8, 8));
    // From here the cell pointer is null, so moveTo() must leave the grid alone yet still store
    // the new position.
    body.releaseCell();
    body.moveTo(700.0f, 300.0f, grid);
    EXPECT_EQ(body.cell, nullptr);
    EXPECT_EQ(body.x, 700);
}

TEST(MoverGrid, BoundsAreHalfTheRadiusAroundThePoint)
{
    ProbeBody body(100.0f, 50.0f, makeShape(6, 8, {}));
    // A 6 by 8 shape has a diagonal of 10, and half of that is 5. The bounds then start at 100 -
    // 2.5 and 50 - 2.5, cut to 97 and 47, and the other two numbers are twice the radius.
    ASSERT_EQ(body.radius, 5.0f);
    EXPECT_EQ(body.getBounds(), (std::array<int, 4>{97, 47, 10, 10}));
}

TEST(MoverFaces, OwnersAnswerFromTheirObjectFields)
{
    auto player = std::make_shared<Player>();
    const Mover& playerBody = *player;
    EXPECT_EQ(playerBody.getX(), 640.0f);
    EXPECT_EQ(playerBody.getY(), 768.0f);
    EXPECT_EQ(playerBody.getSpeed(), 9.0f);
    EXPECT_EQ(playerBody.getAngle(), 0.0);
    EXPECT_EQ(playerBody.getImage(), nullptr);
    EXPECT_EQ(playerBody.getBulletImage(), ImageBullet::getInstance().sheets[0]);
    EXPECT_NEAR(playerBody.radius, 11.31f, 0.01f);
    EXPECT_EQ(playerBody.x, 640);

    auto boss = std::make_shared<Boss>(640.0f, -100.0f, 0);
    const Mover& bossBody = *boss;
    // Set to show that the boss does not pass this field on: through Mover its speed still reads
    // 0.
    boss->speed = 3.0f;
    EXPECT_EQ(bossBody.getY(), -100.0f);
    EXPECT_EQ(bossBody.getSpeed(), 0.0f);
    EXPECT_EQ(bossBody.getImage(), boss->image);
    EXPECT_EQ(bossBody.getBulletImage(), nullptr);
    EXPECT_NEAR(bossBody.radius, 212.13f, 0.01f);
    // With 1 instead of 0 as the last argument the radius is a flat 250.
    EXPECT_EQ(std::make_shared<Boss>(640.0f, -100.0f, 1)->radius, 250.0f);

    auto bullet = std::make_shared<Bullet>();
    bullet->set(3, 2, 7, -1, 0.125, 300.5f, 400.25f, 2.5f);
    Mover& bulletBody = *bullet;
    EXPECT_EQ(bulletBody.self(), bullet.get());
    EXPECT_EQ(bulletBody.getX(), 300.5f);
    EXPECT_EQ(bulletBody.getSpeed(), 2.5f);
    EXPECT_EQ(bulletBody.getAngle(), 0.125);
    // The drawing angle is a quarter more than the angle of movement: 0.125 + 0.25.
    EXPECT_EQ(bulletBody.getDrawAngle(), 0.375);
    EXPECT_EQ(bulletBody.getBulletImage(), ImageBullet::getInstance().sheets[3]);
    // The body keeps whole numbers, so 300.5 and 400.25 lose their fractions here, while getX()
    // above still answers 300.5.
    EXPECT_EQ(bulletBody.x, 300);
    EXPECT_EQ(bulletBody.y, 400);
}

} // namespace
