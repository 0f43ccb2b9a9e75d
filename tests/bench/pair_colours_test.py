#!/usr/bin/env python3
"""The pair report: each pair of a match log is classed by who won both games, a player or a
colour, and the scores over all pairs and over the pairs no colour decided agree with the log."""

import importlib.machinery
import os
import sys
import types
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.dont_write_bytecode = True


def bench_script(name):
    """A script of bench/, which has no .py suffix, as a module."""
    path = os.path.join(ROOT, "bench", name)
    loader = importlib.machinery.SourceFileLoader(name, path)
    module = types.ModuleType(name)
    module.__file__ = path
    loader.exec_module(module)
    return module


pc = bench_script("pair_colours")


def line(variant, number, first_points, moves="e2e3 b7b5"):
    colour = "white" if number % 2 == 0 else "black"
    return "%s game %d: %s first=%s no move; moves: %s\n" % (variant, number, colour, first_points, moves)


class Kinds(unittest.TestCase):
    def test_each_pair_is_classed_by_its_two_results(self):
        # (first player's points as White, as Black) -> kind
        cases = (
            ((1.0, 1.0), "first both"),
            ((0.0, 0.0), "second both"),
            ((1.0, 0.0), "white both"),
            ((0.0, 1.0), "black both"),
            ((0.5, 0.5), "split"),
            ((1.0, 0.5), "split"),
            ((0.5, 0.0), "split"),
        )
        for (as_white, as_black), kind in cases:
            self.assertEqual(pc.pair_kind((True, as_white), (False, as_black)), kind, (as_white, as_black))


class Logs(unittest.TestCase):
    def test_only_complete_scored_pairs_count_per_variant(self):
        log = [line("suicide", 0, 1.0), line("suicide", 1, 0.0),        # White won both
               line("suicide", 2, 1.0), line("suicide", 3, 1.0),        # the first player won both
               line("suicide", 4, "void"), line("suicide", 5, 1.0),     # a void game breaks its pair
               line("suicide", 6, 0.5),                                 # the pair's second game is missing
               line("losers", 0, 0.0), line("losers", 1, 0.0),
               "  stall: no answer\n", "not a game line\n"]
        games = pc.read_games(log)
        self.assertEqual(sorted(games), ["losers", "suicide"])
        self.assertEqual(pc.pairs(games["suicide"]), [("white both", 1.0), ("first both", 2.0)])
        self.assertEqual(pc.pairs(games["losers"]), [("second both", 0.0)])

    def test_the_report_gives_both_scores_and_the_colour_share(self):
        text = pc.report("suicide", [("white both", 1.0), ("first both", 2.0), ("split", 1.5), ("black both", 1.0)])
        self.assertIn("4 pairs", text)
        self.assertIn("colour decided 50%", text)
        self.assertIn("first scores 68.8%", text)               # 5.5 of 8 points
        self.assertIn("87.5% over the 2 pairs no colour won twice", text)   # 3.5 of 4
        self.assertIn("no complete pair", pc.report("losers", []))

    def test_an_unreadable_log_is_an_error_not_a_crash(self):
        self.assertEqual(pc.main(["pair_colours", os.path.join(ROOT, "no", "such", "log.txt")]), 1)
        self.assertEqual(pc.main(["pair_colours"]), 2)


if __name__ == "__main__":
    unittest.main()
