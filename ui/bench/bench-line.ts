/**
 * The one line a benchmark prints per figure for `make bench`'s summary table:
 * `BENCH <name> <figure> <unit> <target>`, fields without spaces, `-` when there is no target.
 */
export function benchLine(name: string, figure: number | null, unit: string, target = '-'): string {
  const shown =
    figure === null || !Number.isFinite(figure) ? 'n/a' : String(Number(figure.toFixed(2)));
  return `BENCH ${name} ${shown} ${unit} ${target}`;
}
