#!/usr/bin/env python3
"""The soak runner's plan and its report: even a short run plays fairy-stockfish in every
variant from the first game on, and every finished game prints its line."""

import contextlib
import collections
import importlib.machinery
import io
import os
import sys
import tempfile
import types
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
loader = importlib.machinery.SourceFileLoader("soak", os.path.join(ROOT, "bench", "soak"))
soak = types.ModuleType(loader.name)
soak.__file__ = loader.path
loader.exec_module(soak)

ALL = list(soak.VARIANTS)


class Plan(unittest.TestCase):
    def test_short_runs_meet_fairy_stockfish_in_every_variant(self):
        # (games, variants, self share): the first game and every variant meet the peer.
        for games, variants, share in ((20, ALL, 0.4), (10, ALL, 0.5),
                                       (3, ["suicide"], 0.4), (50, ["normal", "losers"], 0.4)):
            plan = soak.plan_games(games, variants, share)
            self.assertEqual([p[0] for p in plan], list(range(games)))
            self.assertEqual(plan[0][2], "fairy-stockfish", (games, variants))
            peer = {v for _, v, o, _ in plan if o == "fairy-stockfish"}
            self.assertEqual(peer, set(variants), (games, variants))
        # One round of the variants already mixes the opponents in their shares.
        self.assertEqual(collections.Counter(p[2] for p in soak.plan_games(5, ALL, 0.4)),
                         {"fairy-stockfish": 3, "self": 2})

    def test_self_play_takes_its_share_in_every_variant(self):
        for games, variants, share in ((500, ALL, 0.4), (100, ALL, 0.2), (60, ["crazyhouse", "giveaway"], 0.5)):
            count = collections.Counter((v, o) for _, v, o, _ in soak.plan_games(games, variants, share))
            per_variant = games // len(variants)
            for v in variants:
                self.assertEqual(count[(v, "self")], round(per_variant * share), (v, share))
                self.assertEqual(count[(v, "self")] + count[(v, "fairy-stockfish")], per_variant)

    def test_no_self_play_and_only_self_play(self):
        self.assertEqual({p[2] for p in soak.plan_games(30, ALL, 0.0)}, {"fairy-stockfish"})
        self.assertEqual({p[2] for p in soak.plan_games(30, ALL, 1.0)}, {"self"})

    def test_tavik_takes_both_colours_against_the_peer_in_every_variant(self):
        # An even number of variants once gave each variant one colour for good.
        for games, variants in ((20, ["suicide", "losers"]), (50, ALL), (40, ["normal", "crazyhouse", "suicide", "losers"])):
            colours = collections.defaultdict(set)
            for _, v, o, white in soak.plan_games(games, variants, 0.4):
                if o == "fairy-stockfish":
                    colours[v].add(white)
            for v in variants:
                self.assertEqual(colours[v], {True, False}, (v, variants))
        # Each variant's games against the peer alternate the colours.
        for v in ALL:
            peer = [white for _, pv, o, white in soak.plan_games(100, ALL, 0.4) if pv == v and o != "self"]
            self.assertEqual(peer, [k % 2 == 0 for k in range(len(peer))], v)


    def test_each_variant_meets_each_protocol(self):
        for games, variants in ((40, ALL), (24, ["antichess", "suicide"]), (7, ["normal"])):
            plan = soak.with_protocols(soak.plan_games(games, variants, 0.4), len(variants), list(soak.PROTOCOLS))
            self.assertEqual([p[:4] for p in plan], soak.plan_games(games, variants, 0.4))
            for v in variants:
                self.assertEqual({p[4] for p in plan if p[1] == v}, set(soak.PROTOCOLS), (games, v))
        only = soak.with_protocols(soak.plan_games(12, ALL, 0.4), len(ALL), ["uci"])
        self.assertEqual({p[4] for p in only}, {"uci"})


class Report(unittest.TestCase):
    def test_every_finished_game_prints_one_line(self):
        def game(number, variant, opponent, white, result, problems=(), protocol="xboard"):
            return types.SimpleNamespace(number=number, variant=variant, opponent=opponent, tavik_white=white,
                                         result=result, problems=list(problems), moves=["e2e4"] * 7, seconds=3.2,
                                         protocol=protocol)
        games = [game(0, "normal", "fairy-stockfish", True, "repetition"),
                 game(1, "suicide", "self", False, "forced"),
                 game(2, "losers", "fairy-stockfish", False, None, [("time", "Tavik ran out of time", 0, "")]),
                 game(3, "antichess", "self", True, "no legal move", protocol="uci")]
        with tempfile.TemporaryDirectory() as log:
            tally = soak.Tally(len(games), log)
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                for g in games:
                    tally.record(g)
        lines = out.getvalue().splitlines()
        self.assertEqual(lines, [
            "game 0 (normal vs fairy-stockfish, Tavik white): repetition after 7 plies, 3 s [1 of 4]",
            "game 1 (suicide vs self): forced after 7 plies, 3 s [2 of 4]",
            "game 2 (losers vs fairy-stockfish): time: Tavik ran out of time",
            "game 2 (losers vs fairy-stockfish, Tavik black): problems: time after 7 plies, 3 s [3 of 4]",
            "game 3 (antichess over UCI vs self): no legal move after 7 plies, 3 s [4 of 4]",
        ])
        self.assertEqual(tally.counts[("losers", "xboard", "fairy-stockfish")]["time"], 1)
        self.assertEqual(tally.counts[("antichess", "uci", "self")]["games"], 1)


if __name__ == "__main__":
    unittest.main()
