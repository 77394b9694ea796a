// What the parts of the drill share. A fault is noted and the drill goes on, to show how common it is.

export const roundsOr = (usual: number) => Number(process.env.ZELVIK_DRILL_ROUNDS ?? usual);

export function fault(occasion: string, what: unknown) {
  console.log(`FAULT ${occasion}: ${what instanceof Error ? what.message : what}`);
  process.exitCode = 1;
}
