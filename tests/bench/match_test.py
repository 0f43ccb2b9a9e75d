#!/usr/bin/env python3
"""The match runner's games and scoring, without engines: a game of a pair can be set up on
the soak's game, both games of a pair open alike, and the Elo figures agree with the scores."""

import argparse
import importlib.machinery
import os
import stat
import sys
import tempfile
import types
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.dont_write_bytecode = True
loader = importlib.machinery.SourceFileLoader("match", os.path.join(ROOT, "bench", "match"))
match = types.ModuleType(loader.name)
match.__file__ = loader.path
loader.exec_module(match)


def args(**kw):
    a = argparse.Namespace(seed=1, base=30, inc=0.3, first="strong", second="classic", option=False,
                           tavik="tavik", fairy="fairy-stockfish")
    for k, v in kw.items():
        setattr(a, k, v)
    return a


class Games(unittest.TestCase):
    def test_a_pair_swaps_colours_and_shares_its_opening(self):
        a = args(seed=7)
        for variant in match.soak.VARIANTS:
            even, odd = match.MatchGame(10, variant, a), match.MatchGame(11, variant, a)
            self.assertTrue(even.first_white, variant)
            self.assertFalse(odd.first_white, variant)
            self.assertEqual(even.rng.random(), odd.rng.random(), variant)
            self.assertIsNone(even.score)
        self.assertNotEqual(match.MatchGame(12, "normal", a).rng.random(),
                            match.MatchGame(10, "normal", a).rng.random())

    def test_points_are_the_first_players_whatever_colour_it_has(self):
        a = args()
        for number, white_points, first_points in ((0, 1.0, 1.0), (1, 1.0, 0.0), (1, 0.0, 1.0), (0, 0.5, 0.5)):
            g = match.MatchGame(number, "losers", a)
            g.white_points(white_points)
            self.assertEqual(g.score, first_points, (number, white_points))


class Players(unittest.TestCase):
    def test_a_style_at_a_path_plays_that_binary(self):
        with tempfile.TemporaryDirectory() as d:
            mark = os.path.join(d, "started")
            fake = os.path.join(d, "build", "tavik")
            os.makedirs(os.path.dirname(fake))
            with open(fake, "w") as f:   # answers the handshake and notes what it was told
                f.write('#!/bin/sh\nwhile read l; do echo "$l" >> "%s"; case "$l" in protover*) '
                        'echo "feature done=1";; quit) exit 0;; esac; done\n' % mark)
            os.chmod(fake, os.stat(fake).st_mode | stat.S_IEXEC)
            engine = match.make_player("strong@" + fake, "suicide", args(tavik="/nonexistent"))
            engine.close()
            engine.p.proc.wait(10)
            with open(mark) as f:
                told = f.read().split("\n")
            self.assertIn("variant suicide", told)
            self.assertIn("style strong", told)
            self.assertEqual(engine.kind, "strong")

    def test_logs_name_a_binary_by_its_checkout(self):
        self.assertEqual(match.player_label("classic"), "classic")
        self.assertEqual(match.player_label("fairy:10"), "fairy:10")
        self.assertEqual(match.player_label("strong@/work/wt/old/build/tavik"), "strong-old")
        self.assertEqual(match.player_label("strong@/tmp/base/tavik"), "strong-base")


class Scoring(unittest.TestCase):
    def test_elo_and_margin_follow_the_score(self):
        even, margin = match.elo([1.0, 0.0] * 20, 40)
        self.assertAlmostEqual(even, 0.0, places=6)
        self.assertGreater(margin, 100)
        three_quarters, _ = match.elo([1.0, 1.0, 1.0, 0.0] * 10, 40)
        self.assertAlmostEqual(three_quarters, 190.8, places=1)   # -400 log10(1/0.75 - 1)
        _, wider = match.elo([1.0, 0.0] * 5, 10)
        self.assertGreater(wider, margin)   # fewer games, wider margin
        self.assertEqual(match.elo([], 0), (None, None))

    def test_summary_counts_wins_draws_and_losses(self):
        line = match.summary("suicide", [1.0, 0.5, 0.0, 1.0])
        self.assertIn("4 games  +2 =1 -1", line)
        self.assertIn("score  62.5%", line)
        self.assertIn("no scored games", match.summary("normal", []))


if __name__ == "__main__":
    unittest.main()
