/*
 * Checks that splitStatements cuts a script at the semicolons that end statements, and not at
 * those inside strings, quoted names, comments, dollar-quoted bodies or trigger bodies.
 */
#include "schema/SqlScript.h"

#include <gtest/gtest.h>

using zenta::schema::splitStatements;

TEST(SqlScript, SplitsOnlyAtTheSemicolonsThatEndStatements) {
    const QString script = QStringLiteral(
        "-- heading; not a statement\n"
        "CREATE TABLE a (x VARCHAR(10) DEFAULT ';');\n"
        "INSERT INTO a VALUES ('it''s; fine'); /* ; */\n"
        "CREATE FUNCTION f() RETURNS void LANGUAGE plpgsql AS $$\n"
        "BEGIN PERFORM 1; PERFORM 2; END\n"
        "$$;\n"
        "CREATE FUNCTION g() RETURNS text LANGUAGE sql AS $body$ SELECT 'a;b' $body$;\n"
        "-- a trigger body holds statements of its own\n"
        "CREATE TRIGGER zenta.t INSTEAD OF INSERT ON v\n"
        "BEGIN\n"
        "    INSERT INTO a VALUES (NEW.x);\n"
        "    DELETE FROM a WHERE x = ';';\n"
        "END;\n"
        "SELECT \"odd;name\" FROM a;\n"
        "-- trailing comment only\n");
    const QStringList parts = splitStatements(script);
    // Eight semicolon-bearing traps still give six statements, and the trailing comment makes no
    // seventh. The assertion also guards the indexes below.
    ASSERT_EQ(parts.size(), 6) << parts.join(QLatin1String("\n|\n")).toStdString();
    // A comment before a statement stays with it, and its semicolon does not cut.
    EXPECT_TRUE(parts[0].startsWith(QLatin1String("-- heading")));
    EXPECT_TRUE(parts[0].endsWith(QLatin1String("DEFAULT ';')")));
    // An exact match: the ending semicolon is dropped and the comment after it is not part of this
    // statement.
    EXPECT_EQ(parts[1], QStringLiteral("INSERT INTO a VALUES ('it''s; fine')"));
    EXPECT_TRUE(parts[2].contains(QLatin1String("PERFORM 2; END")));
    EXPECT_TRUE(parts[3].contains(QLatin1String("'a;b' $body$")));
    EXPECT_TRUE(parts[4].startsWith(QLatin1String("-- a trigger body")));
    EXPECT_TRUE(parts[4].contains(QLatin1String("DELETE FROM a WHERE x = ';';")));
    // The trigger stays whole up to END, although its body has statements ending in semicolons.
    EXPECT_TRUE(parts[4].endsWith(QLatin1String("END")));
    EXPECT_EQ(parts[5], QStringLiteral("SELECT \"odd;name\" FROM a"));
}
