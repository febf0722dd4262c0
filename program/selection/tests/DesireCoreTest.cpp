#include "DesireFile.h"
#include "DesireIndex.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

using namespace tavir;

namespace {

// Three traits with correlations: the shape of a real flock.
DesireTraits flock()
{
    DesireTraits t;
    t.resize(3);
    const double h2[] = {0, 0.4, 0.3, 0.1}, sd[] = {0, 0.5, 5, 0.6}, econ[] = {0, 2.5, 1, 10};
    for (int i = 1; i <= 3; ++i) {
        t.label[i] = QStringLiteral("T%1").arg(i);
        t.h2[i] = h2[i];
        t.sd[i] = sd[i];
        t.econ[i] = econ[i];
    }
    t.corrP(1, 2) = 0.2; t.corrP(1, 3) = 0.1; t.corrP(2, 3) = -0.2;
    t.corrG(2, 1) = 0.3; t.corrG(3, 1) = 0; t.corrG(3, 2) = 0.5;
    t.mirror();
    return t;
}

std::vector<bool> all(int n) { return std::vector<bool>(static_cast<size_t>(n) + 1, true); }

double quadratic(const Matrix& Cinv, double x, double y)
{
    return x * x * Cinv(1, 1) + 2 * x * y * Cinv(1, 2) + y * y * Cinv(2, 2);
}

} // namespace

TEST(DesireIndex, OrdinaryIndexGivesTextbookResponses)
{
    DesireTraits t = flock();
    DesireIndex idx;
    // Selection on trait 1 alone: direct response h2 sd, correlated rg h1 h2 sd2.
    std::vector<bool> only1(4, false);
    only1[1] = true;
    idx.update(t, only1);
    auto r = idx.ordinary({0, 1, 0, 0});
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->response[1], 0.4 * 0.5, 1e-12);
    EXPECT_NEAR(r->response[2], 0.3 * std::sqrt(0.4 * 0.3) * 5, 1e-12);
    EXPECT_NEAR(r->response[3], 0, 1e-12);

    // All criteria: the aggregate response per unit intensity is the index SD (b'Pb)^0.5 when
    // b = P^-1 G a, i.e. a'R = sqrt(a'Q a).
    idx.update(t, all(3));
    r = idx.ordinary(t.econ);
    ASSERT_TRUE(r);
    double aggregate = 0;
    for (int i = 1; i <= 3; ++i) aggregate += t.econ[i] * r->response[i];
    EXPECT_NEAR(aggregate, std::sqrt(r->variance), 1e-10);
    double ri = 0, rj = 0;
    ASSERT_TRUE(idx.responsePair(t.econ, 2, 3, ri, rj));
    EXPECT_NEAR(ri, r->response[2], 1e-12);
    EXPECT_NEAR(rj, r->response[3], 1e-12);

    // No index: all values 0, or only a trait without genetic variance in play.
    EXPECT_FALSE(idx.ordinary({0, 0, 0, 0}));
    t.h2[1] = 0;
    idx.update(t, only1);
    EXPECT_FALSE(idx.ordinary({0, 1, 0, 0}));
}

TEST(DesireIndex, RestrictedIndexHoldsAGainAtZero)
{
    const DesireTraits t = flock();
    DesireIndex idx;
    idx.update(t, all(3));
    DesiredGainsSolver solver(idx, {2}, {0, 0.0}, {1, 3});
    DesireIndex::Index r;
    ASSERT_EQ(solver.solve({0, t.econ[1], t.econ[3]}, r), DesiredGainsSolver::Status::Ok);
    EXPECT_NEAR(r.response[2], 0, 1e-12);
    EXPECT_NEAR(r.variance, 1, 1e-9);
    // Among indexes that hold trait 2, none gives more of 2.5 T1 + 10 T3 per SD: try nearby ones.
    const double best = t.econ[1] * r.response[1] + t.econ[3] * r.response[3];
    for (double w : {0.5, 2.0, 5.0}) {
        DesiredGainsSolver other(idx, {2}, {0, 0.0}, {1, 3});
        DesireIndex::Index o;
        ASSERT_EQ(other.solve({0, t.econ[1] * w, t.econ[3]}, o), DesiredGainsSolver::Status::Ok);
        EXPECT_LE(t.econ[1] * o.response[1] + t.econ[3] * o.response[3], best + 1e-12);
    }
}

TEST(DesireIndex, PesekBakerWeightsAreGInverseTimesGains)
{
    const DesireTraits t = flock();
    DesireIndex idx;
    idx.update(t, all(3));
    const std::vector<double> d = {0, 0.05, 0.5, 0.01};
    DesiredGainsSolver solver(idx, {1, 2, 3}, d, {});
    DesireIndex::Index r;
    ASSERT_EQ(solver.solve({0}, r), DesiredGainsSolver::Status::Ok);
    Matrix Ginv(3, 3), dm(3, 1), b(3, 1);
    int flag = 0;
    inv(idx.G(), Ginv, flag);
    ASSERT_EQ(flag, 0);
    for (int i = 1; i <= 3; ++i) dm(i, 1) = d[i];
    mult(b, Ginv, dm);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(r.b(i, 1), b(i, 1), 1e-9 * std::fabs(b(i, 1)) + 1e-12);
    // The responses follow the desired direction.
    for (int i = 2; i <= 3; ++i) EXPECT_NEAR(r.response[i] / r.response[1], d[i] / d[1], 1e-9);
}

TEST(DesireIndex, ScalingPassBringsLargeGainsWithinOneIndexSD)
{
    const DesireTraits t = flock();
    DesireIndex idx;
    idx.update(t, all(3));
    DesireIndex::Index r;
    DesiredGainsSolver small(idx, {1}, {0, 0.02}, {2, 3});
    ASSERT_EQ(small.solve({0, 1, 10}, r), DesiredGainsSolver::Status::Ok);
    EXPECT_NEAR(r.response[1], 0.02, 1e-12);
    EXPECT_NEAR(r.variance, 1, 1e-9);

    DesiredGainsSolver large(idx, {1}, {0, 5.0}, {2, 3});
    ASSERT_EQ(large.solve({0, 1, 10}, r), DesiredGainsSolver::Status::Ok);
    const double Vd = 25 / idx.Q()(1, 1);   // d' (Gx'P^-1 Gx)^-1 d with one fixed trait
    EXPECT_NEAR(large.gains()[1], 5 * 0.9999 / std::sqrt(Vd), 1e-12);
    EXPECT_NEAR(r.response[1], large.gains()[1], 1e-10);
    EXPECT_NEAR(r.variance, 1, 1e-9);

    // A fixed trait the criteria say nothing about cannot be restricted.
    DesireTraits u = t;
    u.h2[3] = 0;
    idx.update(u, all(3));
    DesiredGainsSolver impossible(idx, {3}, {0, 0.1}, {1, 2});
    EXPECT_EQ(impossible.solve({0, 1, 1}, r), DesiredGainsSolver::Status::SingularRestriction);
}

TEST(DesireIndex, DesiredGainSegmentLiesOnTheResponseEllipse)
{
    DesireTraits t = flock();
    DesireIndex idx;
    std::vector<bool> crit = all(3);
    crit[3] = false;   // two criteria, three traits
    idx.update(t, crit);
    // C = G_ij' P^-1 G_ij built directly from the matrices.
    for (auto [i, j] : {std::pair{1, 2}, std::pair{2, 3}, std::pair{3, 1}}) {
        SCOPED_TRACE(testing::Message() << i << "," << j);
        Matrix Gij(2, 2), GijT(2, 2), tmp(2, 2), C(2, 2), Cinv(2, 2);
        for (int c = 1; c <= 2; ++c) {
            Gij(c, 1) = idx.G()(c, i);
            Gij(c, 2) = idx.G()(c, j);
        }
        trans(Gij, GijT);
        mult(tmp, GijT, idx.Pinv());
        mult(C, tmp, Gij);
        int flag = 0;
        inv(C, Cinv, flag);
        ASSERT_EQ(flag, 0);
        const double reach = std::sqrt(C(1, 1));
        for (double d : {0.0, 0.3 * reach, -0.8 * reach}) {
            auto seg = idx.desiredGainSegment(i, j, d);
            ASSERT_TRUE(seg);
            EXPECT_NEAR(quadratic(Cinv, d, seg->first), 1, 1e-9);
            EXPECT_NEAR(quadratic(Cinv, d, seg->second), 1, 1e-9);
            EXPECT_LT(seg->first, seg->second);
        }
        EXPECT_FALSE(idx.desiredGainSegment(i, j, 1.01 * reach));
        // Every point the index traces on the pane lies on the same ellipse.
        std::vector<double> e(4, 0.0);
        e[static_cast<size_t>(i)] = 0.7;
        e[static_cast<size_t>(j)] = -0.4;
        double ri = 0, rj = 0;
        ASSERT_TRUE(idx.responsePair(e, i, j, ri, rj));
        EXPECT_NEAR(quadratic(Cinv, ri, rj), 1, 1e-9);
    }
}

TEST(DesireIndex, EconomicValuesFromIndexWeightsRoundTrip)
{
    const DesireTraits t = flock();
    DesireIndex idx;
    idx.update(t, all(3));
    const auto r = idx.ordinary(t.econ);
    ASSERT_TRUE(r);
    const auto back = deriveEconomicValues(t, idx, r->b, {1}, {0, r->response[1]}, {2, 3});
    ASSERT_EQ(back.status, DerivedEconomicValues::Status::Ok);
    // The first free trait keeps its magnitude, then the first value becomes 100.
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(back.econ[i], t.econ[i] * 100 / t.econ[1], 1e-8);
    const auto zero = deriveEconomicValues(t, idx, Matrix(3, 1), {1}, {0, 0.0}, {2, 3});
    EXPECT_EQ(zero.status, DerivedEconomicValues::Status::AllZero);
}

TEST(DesireIndex, SingularMatricesNameTheirTraits)
{
    DesireTraits t = flock();
    t.sd[2] = t.sd[1];
    t.corrP(1, 2) = t.corrP(2, 1) = 1;    // traits 1 and 2 are one phenotype
    t.corrG(3, 2) = t.corrG(2, 3) = 1;    // and 2 and 3 one genotype
    t.corrG(3, 1) = t.corrG(1, 3) = t.corrG(2, 1);
    t.h2[3] = t.h2[2];
    t.sd[3] = t.sd[2];
    DesireIndex idx;
    idx.update(t, all(3));
    EXPECT_EQ(idx.singularP(), (QList<int>{1, 2}));
    EXPECT_EQ(idx.singularG(), (QList<int>{2, 3}));
    EXPECT_EQ(traitList(t, idx.singularP()), QStringLiteral("T1, T2"));

    // Traits 1 and 3 one phenotype in other units, whatever the units: both named.
    for (const auto& [sd1, sd3] : {std::pair{1.7, 2.9}, {36.1, 0.37}, {0.001, 1000.0}, {12345.6, 0.0123}}) {
        SCOPED_TRACE(::testing::Message() << sd1 << " and " << sd3);
        DesireTraits u = flock();
        u.sd[1] = sd1;
        u.sd[3] = sd3;
        u.corrP(1, 3) = u.corrP(3, 1) = 1;
        u.corrP(2, 3) = u.corrP(3, 2) = u.corrP(1, 2);
        idx.update(u, all(3));
        EXPECT_EQ(idx.singularP(), (QList<int>{1, 3}));
    }
}

TEST(DesireFile, CorrelationRowSplitting)
{
    struct Row { const char* line; int row; double p3, g1, p2; bool ok; } rows[] = {
        // row 2 of three traits: genetic (2,1), diagonal, phenotypic (2,3)
        {".3 1 -.2", 2, -0.2, 0.3, 0, true},
        {".3     1   -.2", 2, -0.2, 0.3, 0, true},
        {".3\t1\t-.2", 2, -0.2, 0.3, 0, true},
        {".3,1,-.2", 2, -0.2, 0.3, 0, true},
        {"   .3 1 -.2   ", 2, -0.2, 0.3, 0, true},
        {".3, 1 -.2", 2, -0.2, 0.3, 0, true},     // comma then blank: an empty field moves the rest on
        {".3 1", 2, 0, 0.3, 0, true},             // short row: the last field is the diagonal
        {".3 1 -.2 .9", 2, 0.9, 0.3, 0, true},    // one extra: the last field goes to column n
        {".3 1 -.2 .9 .8", 2, 0, 0, 0, false},    // two extra: refused
        {"\t.3 1 -.2", 2, -0.2, 0, 0, true},      // a leading tab makes an empty first field
        {"1 .4 .5", 1, 0.5, 0, 0.4, true},
        {".3 1E999 -.2kg", 2, -0.2, 0.3, 0, true},  // the diagonal is never read; a field reads as Val
        {".3 1 -2E38", 2, -2e38, 0.3, 0, true},
        {".3 1 -4E38", 2, 0, 0, 0, false},        // beyond a single-precision number
        {"1E999x 1 0", 2, 0, 0, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        DesireTraits t;
        t.resize(3);
        EXPECT_EQ(splitCorrelationRow(QString::fromLatin1(r.line), r.row, t), r.ok);
        if (!r.ok) continue;
        EXPECT_DOUBLE_EQ(t.corrP(r.row, 3), r.p3);
        if (r.row == 2) {
            EXPECT_DOUBLE_EQ(t.corrG(2, 1), r.g1);
        } else {
            EXPECT_DOUBLE_EQ(t.corrP(1, 2), r.p2);
        }
    }
}

TEST(DesireFile, ReadsLfAndCrlfAlikeAndWritesBackTheSame)
{
    DesireReadError err;
    const auto lf = readDesireFile(QStringLiteral(TAVIR_TEST_DATA "/three_traits.des"), err);
    ASSERT_TRUE(lf) << err.describe().toStdString();
    EXPECT_EQ(lf->n, 3);
    EXPECT_EQ(lf->label[2], QStringLiteral("Body weight "));   // names keep their blanks
    EXPECT_DOUBLE_EQ(lf->econ[3], 10);
    EXPECT_DOUBLE_EQ(lf->corrP(1, 3), 0.1);
    EXPECT_DOUBLE_EQ(lf->corrP(3, 1), 0.1);
    EXPECT_DOUBLE_EQ(lf->corrG(2, 1), 0.3);
    EXPECT_DOUBLE_EQ(lf->corrG(1, 2), 0.3);
    EXPECT_DOUBLE_EQ(lf->corrG(3, 2), 0.5);
    EXPECT_DOUBLE_EQ(lf->corrP(2, 2), 1);

    QString text;
    {
        QFile f(QStringLiteral(TAVIR_TEST_DATA "/three_traits.des"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        text = QString::fromLatin1(f.readAll());
    }
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const auto crlf = parseDesireFile(text, err);
    ASSERT_TRUE(crlf);
    EXPECT_EQ(*crlf, *lf);

    const auto again = parseDesireFile(desireFileText(*lf, QStringLiteral("saved")), err);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *lf);
}

TEST(DesireFile, TraitCountRefusals)
{
    const QString rest = QStringLiteral("names\r\nA\r\necon\r\n1\r\nh2\r\n.3\r\nsd\r\n1\r\ncorr\r\n1\r\n");
    // The field is a whole number from 1 to 100, and a refusal says so with the item as written.
    struct Row { const char* count; const char* why; } rows[] = {
        {"0", "'0' is outside 1..100"},
        {"101", "'101' is outside 1..100"},
        {"-2", "'-2' is outside 1..100"},
        {"3E9", "'3E9' is outside 1..100"},
        {"1E400", "'1E400' is outside 1..100"},
        {"1.5", "'1.5' is not a whole number"},
        {"x", "'x' is not a number"},
        {",", "an empty item, read as 0, is outside 1..100"},
        {"2\xA0", "'2<U+00A0>' is not a number"},   // a no-break space belongs to its item
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.count);
        DesireReadError err;
        EXPECT_FALSE(parseDesireFile(QStringLiteral("t\r\nc\r\n") + QString::fromLatin1(r.count) + QStringLiteral("\r\n") + rest, err));
        EXPECT_EQ(err.describe().toStdString(), std::string("line 3: the number of traits: ") + r.why);
    }
    DesireReadError err;
    EXPECT_TRUE(parseDesireFile(QStringLiteral("t\r\nc\r\n1\r\n") + rest, err));
    DesireTraits most;
    most.resize(DesireMaxTraits);
    const auto read = parseDesireFile(desireFileText(most, QStringLiteral("t")), err);
    ASSERT_TRUE(read) << err.describe().toStdString();
    EXPECT_EQ(read->n, 100);
    EXPECT_FALSE(parseDesireFile(QStringLiteral("t\r\nc\r\n2\r\nnames\r\nA\r\n"), err));   // ends early
    // A number beyond any double is named as written, out of range rather than no number.
    EXPECT_FALSE(parseDesireFile(QStringLiteral("t\r\nc\r\n1\r\nnames\r\nA\r\necon\r\n1E400\r\n"), err));
    EXPECT_EQ(err.describe().toStdString(), "line 7: the economic value of trait 1: '1E400' is outside the range of a "
                                            "double-precision number (-1.7976931348623157E+308 to 1.7976931348623157E+308)");
}

// Economic values are double; heritabilities, SDs and correlations single precision. A number
// beyond its field is refused with its own line, its field and the item as written.
TEST(DesireFile, NumbersBeyondTheirFieldAreRefusedWithTheirLine)
{
    const QString single = QStringLiteral(" is outside the range of a single-precision number (-3.4028235E+38 to 3.4028235E+38)");
    struct Case { const char *econ, *h2, *sd, *row1, *row2; int line; const char *field, *item; } cases[] = {
        {"1E300 1", ".3 .3", "1 1", "1 .1", ".2 1", 0, "", ""},
        {"1 1", ".3 3.5E38", "1 1", "1 .1", ".2 1", 10, "the heritability of trait 2", "3.5E38"},
        {"1 1", "1E400 .3", "1 1", "1 .1", ".2 1", 10, "the heritability of trait 1", "1E400"},
        {"1 1", ".3 .3", "1,\r\n-1E39", "1 .1", ".2 1", 13, "the standard deviation of trait 2", "-1E39"},
        {"1 1", ".3 .3", "1 1", "1 1E39", ".2 1", 14, "the phenotypic correlation of traits 1 and 2", "1E39"},
        {"1 1", ".3 .3", "1 1", "1 .1", "1E400 1", 15, "the genetic correlation of traits 1 and 2", "1E400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        QString text = QStringLiteral("t\r\nc\r\n2\r\nnames\r\nA\r\nB\r\necon\r\n%1\r\nh2\r\n%2\r\nsd\r\n%3\r\ncorr\r\n%4\r\n%5\r\n")
                           .arg(QString::fromLatin1(c.econ), QString::fromLatin1(c.h2), QString::fromLatin1(c.sd),
                                QString::fromLatin1(c.row1), QString::fromLatin1(c.row2));
        DesireReadError err;
        const auto t = parseDesireFile(text, err);
        if (c.line == 0) {
            ASSERT_TRUE(t) << err.describe().toStdString();
            EXPECT_DOUBLE_EQ(t->econ[1], 1e300);
            continue;
        }
        EXPECT_FALSE(t);
        EXPECT_EQ(err.describe().toStdString(),
                  (QStringLiteral("line %1: %2: '%3'").arg(c.line).arg(QString::fromLatin1(c.field), QString::fromLatin1(c.item))
                   + single).toStdString());
    }
}

TEST(DesireFile, NumberGroupsReadFreeFormat)
{
    // Four traits; the economic values' lines vary, the rest of the file follows them.
    const QString head = QStringLiteral("t\r\nc\r\n4\r\nnames\r\nA\r\nB\r\nC\r\nD\r\necon\r\n");
    const QString rest = QStringLiteral("h2\r\n.3 .4 .5 .6\r\nsd\r\n1 2 3 4\r\ncorr\r\n1\r\n1\r\n1\r\n1\r\n");
    struct Case { const char* econ; bool ok; double e2, e4; } cases[] = {
        {"10,,5,2\r\n", true, 0, 2},          // an empty item between commas is 0
        {"10 5\r\n\r\n2,\t1\r\n", true, 5, 1},  // a group runs over lines, blank ones too
        {"10 5 2 1 9\r\n", false, 0, 0},      // the 9 left over stands for the header: "h2" is read as numbers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.econ);
        DesireReadError err;
        const auto t = parseDesireFile(head + QString::fromLatin1(c.econ) + rest, err);
        ASSERT_EQ(t.has_value(), c.ok) << err.describe().toStdString();
        if (!c.ok) {
            EXPECT_EQ(err.describe().toStdString(), "line 11: the heritability of trait 1: 'h2' is not a number");
            continue;
        }
        EXPECT_DOUBLE_EQ(t->econ[1], 10);
        EXPECT_DOUBLE_EQ(t->econ[2], c.e2);
        EXPECT_DOUBLE_EQ(t->econ[4], c.e4);
        EXPECT_DOUBLE_EQ(t->h2[1], 0.3);
    }
    // Without its header the next group reads from the line after the leftover.
    DesireReadError err;
    const auto shifted = parseDesireFile(head + QStringLiteral("10 5 2 1 9\r\n.5 .6 .7 .8\r\n") + rest.mid(rest.indexOf(u's')), err);
    ASSERT_TRUE(shifted) << err.describe().toStdString();
    EXPECT_DOUBLE_EQ(shifted->h2[4], 0.8);
    EXPECT_DOUBLE_EQ(shifted->sd[4], 4);
}
