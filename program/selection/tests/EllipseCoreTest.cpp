// Response ellipse: its points satisfy its quadratic form, the single-trait responses lie on
// it, a click gives the weights that aim the index there, and the lines of equal value.

#include "EllipseCore.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace tavir;

namespace {

// Weaning and yearling weight of the shipped core data.
const EllipseTraits kWorked{20, 30, 0.25, 0.35, 0.7, 0.8};

// R'C⁻¹R with C = G P⁻¹ G, which is 1 on the ellipse.
double quadraticForm(const EllipseCore& e, QPointF r)
{
    Matrix Pinv(2, 2), GP(2, 2), C(2, 2), Cinv(2, 2);
    int flag = 0;
    inv(e.P(), Pinv, flag);
    mult(GP, e.G(), Pinv);
    mult(C, GP, e.G());
    const double det = C(1, 1) * C(2, 2) - C(1, 2) * C(2, 1);
    Cinv(1, 1) = C(2, 2) / det;
    Cinv(2, 2) = C(1, 1) / det;
    Cinv(1, 2) = -C(1, 2) / det;
    Cinv(2, 1) = -C(2, 1) / det;
    const double x = r.x(), y = r.y();
    return x * (Cinv(1, 1) * x + Cinv(1, 2) * y) + y * (Cinv(2, 1) * x + Cinv(2, 2) * y);
}

} // namespace

TEST(EllipseCore, PointsAndSingleTraitResponsesLieOnTheEllipse)
{
    for (const EllipseTraits& t : {kWorked, EllipseTraits{1, 5, 0.6, 0.1, -0.3, 0.5}, EllipseTraits{2, 2, 0.3, 0.3, 0, 0}}) {
        const EllipseCore e(t);
        ASSERT_EQ(e.status(), EllipseCore::Status::Ok);
        const std::vector<QPointF> pts = e.ellipsePoints();
        ASSERT_EQ(pts.size(), 133u);
        for (const QPointF& p : pts) EXPECT_NEAR(quadraticForm(e, p), 1, 1e-9);
        EXPECT_NEAR(quadraticForm(e, e.singleTrait1()), 1, 1e-9);
        EXPECT_NEAR(quadraticForm(e, e.singleTrait2()), 1, 1e-9);
    }
    // Worked example: selection on weaning weight alone gives 5 kg of it and 7.1 kg of yearling weight.
    const EllipseCore e(kWorked);
    EXPECT_NEAR(e.singleTrait1().x(), 5, 1e-12);
    EXPECT_NEAR(e.singleTrait1().y(), 0.8 * std::sqrt(0.25 * 0.35) * 30, 1e-12);
    // Uncorrelated: single-trait points on the axes.
    const EllipseCore u({2, 3, 0.3, 0.4, 0, 0});
    EXPECT_DOUBLE_EQ(u.singleTrait1().y(), 0);
    EXPECT_DOUBLE_EQ(u.singleTrait2().x(), 0);
}

TEST(EllipseCore, ResponseOfTheWorkedExample)
{
    const EllipseCore e(kWorked);
    const IndexOutcome o = e.response(1.5, 1);
    ASSERT_EQ(o.status, IndexOutcome::Status::Ok);
    EXPECT_NEAR(o.b1, 0.223509, 1e-6);
    EXPECT_NEAR(o.b2, 0.482339, 1e-6);
    EXPECT_NEAR(o.sigmaI, 17.88648, 1e-5);
    EXPECT_NEAR(o.R1, 5.078485, 1e-6);
    EXPECT_NEAR(o.R2, 10.268755, 1e-6);
    EXPECT_EQ(e.response(0, 0).status, IndexOutcome::Status::ZeroWeights);
}

TEST(EllipseCore, ClickGivesWeightsThatAimTheIndexThere)
{
    const EllipseCore e(kWorked);
    // Worked example: a click at (10 kg, 5 kg) asks for a* ∝ (G P⁻¹ G)⁻¹ R* = (1.22700, -0.49793).
    const auto w = e.weightsForPoint(10, 5, -1.5);
    ASSERT_TRUE(w);
    EXPECT_DOUBLE_EQ(w->a1, 1.5);                 // size kept, sign of a*1
    EXPECT_NEAR(w->a2 / w->a1, -0.4058121, 1e-6);
    const IndexOutcome o = e.response(w->a1, w->a2);
    ASSERT_EQ(o.status, IndexOutcome::Status::Ok);
    EXPECT_NEAR(o.R2 / o.R1, 0.5, 1e-9);          // the response points at the click
    EXPECT_GT(o.R1, 0);
    // A click at the origin: a*1 becomes 0.00001, trait 2's weight 0.
    const auto origin = e.weightsForPoint(0, 0, 2);
    ASSERT_TRUE(origin);
    EXPECT_DOUBLE_EQ(origin->a1, 2);
    EXPECT_DOUBLE_EQ(origin->a2, 0);
}

TEST(EllipseCore, FailuresAreStatusesNotCrashes)
{
    EXPECT_EQ(EllipseCore({20, 30, 0, 0.35, 0.7, 0.8}).status(), EllipseCore::Status::ZeroVariance);
    EXPECT_EQ(EllipseCore({20, 30, -0.25, -0.35, 0.7, 0.8}).status(), EllipseCore::Status::NegativeHeritability);
    EXPECT_EQ(EllipseCore({20, 30, 0.25, 0.35, 1, 0.8}).status(), EllipseCore::Status::Singular);
    // A correlation of 1 in any units (the core data's single-precision SDs).
    for (const auto& [sd1, sd2] : {std::pair{1.7f, 2.9f}, {36.1f, 0.37f}, {0.001f, 1000.0f}, {12345.6f, 0.0123f}, {2.0f, 2.0f}})
        EXPECT_EQ(EllipseCore({sd1, sd2, 0.25, 0.35, 1, 0.8}).status(), EllipseCore::Status::Singular) << sd1 << ", " << sd2;
    const EllipseCore singular({20, 30, 0.25, 0.35, 1, 0.8});
    EXPECT_FALSE(singular.weightsForPoint(1, 1, 1));
    EXPECT_TRUE(singular.ellipsePoints().empty());
    // |rG| = 1 with √h1²·sd1 = √h2²·sd2 and opposed weights: G v = 0, the index has no variance.
    const EllipseCore g({2, 1, 0.25, 1, 0.5, 1});
    ASSERT_EQ(g.status(), EllipseCore::Status::Ok);
    EXPECT_EQ(g.response(1, -1).status, IndexOutcome::Status::NoVariance);
    EXPECT_FALSE(g.weightsForPoint(1, 1, 1));    // G singular: no weights, no crash
}

TEST(EllipseCore, LinesOfEqualEconomicValue)
{
    const auto horizontal = EllipseCore::econLines(0.0005, 1, 8, 12, 13.5, 20.25);
    ASSERT_EQ(horizontal.lines.size(), 17u);
    for (const QLineF& l : horizontal.lines) EXPECT_DOUBLE_EQ(l.y1(), l.y2());
    const auto vertical = EllipseCore::econLines(1, 0, 8, 12, 13.5, 20.25);
    ASSERT_EQ(vertical.lines.size(), 17u);
    for (const QLineF& l : vertical.lines) EXPECT_DOUBLE_EQ(l.x1(), l.x2());
    for (double a2 : {1.0, -2.0}) {
        const auto sloped = EllipseCore::econLines(1.5, a2, 8.1, 12.15, 13.5, 20.25);
        ASSERT_EQ(sloped.lines.size(), 21u);
        double best = -1e300;
        for (const QLineF& l : sloped.lines) {
            EXPECT_NEAR(1.5 * l.x1() + a2 * l.y1(), 1.5 * l.x2() + a2 * l.y2(), 1e-9);
            best = std::max(best, 1.5 * l.x1() + a2 * l.y1());
        }
        const QLineF& top = sloped.lines.at(static_cast<size_t>(sloped.best));
        EXPECT_NEAR(1.5 * top.x1() + a2 * top.y1(), best, 1e-9) << a2;
    }
}
