#!/usr/bin/env python3
"""The match runner's opening files and the opening maker: a file reads with its comments and
blank lines, a move that is no move or not legal is reported with its line and never played,
the pairs of a run take the file's openings in a seeded order (both games of a pair alike, the
order starting over past the end), a short match plays the given first moves, and the maker
writes only openings that read back legal, the same for the same seed.

The referee's checks and the match need fairy-stockfish; the match plays the Tavik binary
named by TAVIK_BINARY (default build/tavik)."""

import argparse
import contextlib
import io
import os
import random
import shutil
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pair_colours_test import ROOT, bench_script   # bench/ scripts load as plain modules

match = bench_script("match")
maker = bench_script("make_openings")
FAIRY = shutil.which("fairy-stockfish") or "/usr/games/fairy-stockfish"
HAVE_FAIRY = os.access(FAIRY, os.X_OK)
TAVIK = os.environ.get("TAVIK_BINARY", os.path.join(ROOT, "build", "tavik"))


def args(**kw):
    a = argparse.Namespace(seed=1, base=30, inc=0.3, first="strong", second="classic", option=False,
                           tavik="tavik", fairy=FAIRY)
    for k, v in kw.items():
        setattr(a, k, v)
    return a


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write(text)
    return path


class Reading(unittest.TestCase):
    def test_comments_and_blank_lines_are_skipped_and_lines_keep_their_numbers(self):
        text = ["# suicide openings\n", "\n", "e2e3 b7b5  # +12\n", "   \n", "g1f3 # only a comment after\n",
                "e7e8q P@e4 b2b1n\n", "#e2e4\n"]
        openings, errors = match.read_openings(text, "x.txt")
        self.assertEqual(errors, [])
        self.assertEqual(openings, [(3, ["e2e3", "b7b5"]), (5, ["g1f3"]), (6, ["e7e8q", "P@e4", "b2b1n"])])

    def test_a_word_that_is_no_move_is_reported_with_its_line(self):
        openings, errors = match.read_openings(["e2e4 e7e5\n", "e2e4 e7e9\n", "\n", "Nf3\n", "p@e4\n"], "n.txt")
        self.assertEqual(openings, [(1, ["e2e4", "e7e5"])])
        self.assertEqual(errors, ["n.txt:2: 'e7e9' is not a move", "n.txt:4: 'Nf3' is not a move",
                                  "n.txt:5: 'p@e4' is not a move"])

    def test_a_folder_has_a_file_per_variant_and_a_file_serves_all(self):
        with tempfile.TemporaryDirectory() as d:
            self.assertEqual(match.opening_file(d, "losers"), os.path.join(d, "losers.txt"))
            one = write(d, "mine.txt", "e2e4\n")
            self.assertEqual(match.opening_file(one, "losers"), one)
            self.assertEqual(match.opening_file(one, "normal"), one)

    def test_the_checked_in_files_read_without_error_and_hold_enough_openings(self):
        for variant in match.soak.VARIANTS:
            path = os.path.join(ROOT, "bench", "openings", variant + ".txt")
            with open(path) as f:
                openings, errors = match.read_openings(f, path)
            self.assertEqual(errors, [], variant)
            self.assertGreaterEqual(len(openings), 100, variant)   # 200 games without a repeat
            self.assertEqual(len({tuple(m) for _, m in openings}), len(openings), variant)


@unittest.skipUnless(HAVE_FAIRY, "needs fairy-stockfish as the referee")
class Legality(unittest.TestCase):
    def test_an_illegal_move_is_reported_with_its_line_and_the_moves_before_it(self):
        referee = match.soak.Referee("suicide", FAIRY)
        try:
            # In suicide a capture is compulsory: after e2e4 d7d5, e4d5 is the only move.
            errors = match.check_openings([(2, ["e2e4", "d7d5", "e4d5"]), (4, ["e2e4", "d7d5", "g1f3"]),
                                           (7, ["e1e2"])], referee, "suicide.txt")
        finally:
            referee.close()
        self.assertEqual(errors, ["suicide.txt:4: g1f3 is not legal after e2e4 d7d5",
                                  "suicide.txt:7: e1e2 is not legal after the start position"])

    def test_an_opening_that_ends_the_game_is_refused(self):
        referee = match.soak.Referee("normal", FAIRY)
        try:
            errors = match.check_openings([(1, ["f2f3", "e7e5", "g2g4", "d8h4"])], referee, "normal.txt")
        finally:
            referee.close()
        self.assertEqual(errors, ["normal.txt:1: the game is over after the opening"])

    def test_a_drop_is_legal_only_where_pieces_are_held(self):
        checks = []
        for variant in ("crazyhouse", "normal"):
            referee = match.soak.Referee(variant, FAIRY)
            try:
                checks.append(match.check_openings([(1, ["e2e4", "d7d5", "e4d5", "d8d5", "P@e4"])], referee, "f"))
            finally:
                referee.close()
        self.assertEqual(checks, [[], ["f:1: P@e4 is not legal after e2e4 d7d5 e4d5 d8d5"]])

    def test_a_run_with_a_bad_opening_stops_before_any_game_and_names_the_line(self):
        with tempfile.TemporaryDirectory() as d:
            write(d, "suicide.txt", "# fine, then not\ne2e3 b7b5\n\ne2e4 d7d5 g1f3\n")
            write(d, "losers.txt", "e2e4 e7e5\n")
            log = os.path.join(d, "log")
            with self.assertRaises(SystemExit) as stop:
                match.main(["--variants", "losers,suicide", "--openings", d, "--tavik", TAVIK if os.access(
                    TAVIK, os.X_OK) else sys.executable, "--log", log])
            self.assertIn("suicide.txt:4: g1f3 is not legal after e2e4 d7d5", str(stop.exception))
            self.assertNotIn("losers.txt", str(stop.exception))
            self.assertFalse(os.path.exists(log))   # not a game begun
            self.assertEqual(match.load_openings(os.path.join(d, "none"), ["normal"], FAIRY),
                             ["%s: No such file or directory" % os.path.join(d, "none")])


class Order(unittest.TestCase):
    OPENINGS = [(n + 1, ["m%d" % n]) for n in range(7)]

    def test_a_seed_gives_one_order_of_the_whole_file(self):
        first = match.shuffled(self.OPENINGS, 5)
        self.assertEqual(first, match.shuffled(self.OPENINGS, 5))
        self.assertEqual(sorted(first), self.OPENINGS)
        self.assertNotEqual(first, match.shuffled(self.OPENINGS, 6))
        self.assertEqual(self.OPENINGS[0], (1, ["m0"]))   # the file's own list is left as it was

    def test_both_games_of_a_pair_share_an_opening_and_a_long_run_starts_over(self):
        book = match.shuffled(self.OPENINGS, 3)
        a = args(seed=3, books={"suicide": book})
        pair_openings = []
        for pair in range(10):
            even, odd = match.MatchGame(2 * pair, "suicide", a), match.MatchGame(2 * pair + 1, "suicide", a)
            self.assertEqual(even.opening, odd.opening, pair)
            self.assertTrue(even.first_white)
            self.assertFalse(odd.first_white)
            pair_openings.append(even.opening)
        self.assertEqual(pair_openings[:7], book)
        self.assertEqual(pair_openings[7:], book[:3])
        game = match.MatchGame(4, "suicide", a)
        self.assertEqual(game.opening_plies(), 1)
        self.assertEqual(game.opening_move(0, {"a2a3"}), book[2][1][0])

    def test_without_a_file_for_the_variant_the_random_first_moves_stay_as_they_were(self):
        for books in ({}, {"losers": self.OPENINGS}):
            a = args(seed=9, books=books)
            for number in range(6):
                game = match.MatchGame(number, "suicide", a)
                self.assertIsNone(game.opening)
                same = random.Random(9 * 100003 + number // 2)
                legal = {"e2e3", "b2b4", "g1h3"}
                self.assertEqual(game.opening_plies(), same.randint(0, 4))
                self.assertEqual(game.opening_move(0, legal), same.choice(sorted(legal)))
        self.assertIsNone(match.MatchGame(0, "normal", args()).opening)   # no books at all


@unittest.skipUnless(HAVE_FAIRY and os.access(TAVIK, os.X_OK), "needs fairy-stockfish and a built Tavik")
class ShortMatch(unittest.TestCase):
    def test_a_match_with_openings_plays_them_first(self):
        openings = [["e2e3", "b7b5", "f1b5"], ["g2g4", "e7e6", "b2b3", "f8a3"]]
        with tempfile.TemporaryDirectory() as d:
            write(d, "suicide.txt", "# two\n" + "\n".join("%s  # 0" % " ".join(m) for m in openings) + "\n")
            log = os.path.join(d, "log")
            saved = match.soak.MAX_PLIES
            match.soak.MAX_PLIES = 7   # a few moves past the opening, then the game is cut short
            try:
                with contextlib.redirect_stdout(io.StringIO()):
                    match.main(["--games", "4", "--parallel", "2", "--variants", "suicide", "--base", "2",
                                "--inc", "0.1", "--openings", d, "--tavik", TAVIK, "--seed", "2", "--log", log])
            finally:
                match.soak.MAX_PLIES = saved
            with open(os.path.join(log, "strong-classic.txt")) as f:
                lines = [l for l in f if " game " in l]
        games = {}
        for l in lines:
            head, _, moves = l.partition("; moves: ")
            games[int(head.split()[2].rstrip(":"))] = (head, moves.split())
        self.assertEqual(sorted(games), [0, 1, 2, 3])
        order = [m for _, m in match.shuffled([(2, openings[0]), (3, openings[1])], 2)]
        for number, (head, moves) in games.items():
            opening = order[number // 2]
            self.assertEqual(moves[:len(opening)], opening, number)
            self.assertGreater(len(moves), len(opening), number)   # the engines played on from it
            self.assertIn("; opening line %d" % (2 + openings.index(opening)), head + ";")
        self.assertEqual(sorted(map(tuple, order)), sorted(map(tuple, openings)))


class Maker(unittest.TestCase):
    def test_a_score_is_kept_within_the_window_in_whites_view(self):
        cases = (
            (("cp", 40), True, 50, 40),
            (("cp", 40), False, 50, -40),    # Black to move: its +40 is White's -40
            (("cp", -50), True, 50, -50),    # the window's edge is kept
            (("cp", 51), True, 50, None),
            (("cp", -51), False, 50, None),
            (("mate", 3), True, 50, None),
            (("mate", -2), False, 1000, None),
        )
        for score, white, window, kept in cases:
            self.assertEqual(maker.keep(score, white, window), kept, (score, white, window))

    def test_candidates_never_repeat_a_position(self):
        class Board:   # two moves at each ply and positions that depend only on the set of moves
            def examine(self, moves):
                return {"a", "b"}, "%s %s - - 0 1" % ("".join(sorted(moves)) or "start", "wb"[len(moves) % 2]), None
        source = maker.candidates(Board(), random.Random(4), (2, 2))
        found = [next(source) for _ in range(3)]   # aa, bb and one of ab/ba: every position there is
        self.assertEqual(len({"".join(sorted(m)) for m, _ in found}), 3)
        self.assertTrue(all(white for _, white in found))

    @unittest.skipUnless(HAVE_FAIRY, "needs fairy-stockfish")
    def test_a_small_screen_writes_legal_openings_and_the_same_file_for_the_same_seed(self):
        texts = []
        with tempfile.TemporaryDirectory() as d:
            for out in ("one", "two"):
                with contextlib.redirect_stdout(io.StringIO()):
                    maker.main(["--variants", "giveaway", "--count", "5", "--depth", "3", "--window", "300",
                                "--parallel", "2", "--seed", "11", "--out", os.path.join(d, out)])
                with open(os.path.join(d, out, "giveaway.txt")) as f:
                    texts.append(f.read())
            openings, errors = match.read_openings(texts[0].splitlines(), "giveaway.txt")
            self.assertEqual(errors, [])
            self.assertEqual(len(openings), 5)
            referee = match.soak.Referee("giveaway", FAIRY)
            try:
                self.assertEqual(match.check_openings(openings, referee, "giveaway.txt"), [])
            finally:
                referee.close()
            for line in texts[0].splitlines():
                if not line.startswith("#"):
                    self.assertLessEqual(abs(int(line.split("#")[1])), 300, line)
                    self.assertIn(len(line.split("#")[0].split()), (4, 5, 6), line)
        self.assertEqual(texts[0], texts[1])


if __name__ == "__main__":
    unittest.main()
