/**
 * Whether a new package corrects an earlier release after an appeal: the
 * first appeal (in list order) that reopened a selected file and was decided
 * `reversed` or `partial` is the correcting appeal; the corrected package is
 * the first delivered one, else the first assembled one.
 */

export interface CorrectionAppeal {
  id: string;
  status?: string | null;
  determinationKind?: string | null;
}

export interface CorrectionFile {
  id: string;
  reopenedByAppealId?: string | null;
}

export interface CorrectionPackage {
  id: string;
  status?: string | null;
}

export interface Correction {
  correctingAppealId: string | null;
  correctedReleaseOf: string | null;
}

export function releaseCorrection(
  selected: readonly CorrectionFile[],
  appeals: readonly CorrectionAppeal[],
  packages: readonly CorrectionPackage[],
): Correction {
  const reopenedBy = new Set(
    selected.map((f) => f.reopenedByAppealId).filter((a): a is string => !!a),
  );
  const appeal = appeals.find(
    (a) =>
      reopenedBy.has(a.id) &&
      a.status === 'determined' &&
      (a.determinationKind === 'reversed' || a.determinationKind === 'partial'),
  );
  if (!appeal) return { correctingAppealId: null, correctedReleaseOf: null };
  const earlier =
    packages.find((p) => p.status === 'sent' || p.status === 'downloaded') ??
    packages.find((p) => p.status === 'assembled');
  return { correctingAppealId: appeal.id, correctedReleaseOf: earlier?.id ?? null };
}
