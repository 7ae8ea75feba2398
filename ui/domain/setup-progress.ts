/** The guided setup's eight steps and the progress kept on the agency's record. */

export const SETUP_STEPS = [
  {
    id: 'departments',
    label: 'Departments',
    blurb:
      'Add the departments that hold records — each becomes a branch a request can be routed to.',
  },
  {
    id: 'users',
    label: 'Users',
    blurb:
      'Invite the people who will work requests — intake, department responders, reviewers, appeals.',
  },
  {
    id: 'records',
    label: 'Records inventory',
    blurb:
      'Note what each department keeps ("what records does this department hold?") so routing and deflection are accurate.',
  },
  {
    id: 'custody',
    label: 'File storage',
    blurb:
      'Choose where files live: the short-custody default that deletes files after a request closes, long-term keeping, or your agency’s own S3 bucket.',
  },
  {
    id: 'reminders',
    label: 'Reminders & escalation',
    blurb:
      'Set how far ahead deadline reminders go out and who gets escalated when a deadline is missed.',
  },
  {
    id: 'portal',
    label: 'Public portal look',
    blurb:
      'Brand the public request portal — agency name, colors, rights statement — so it looks like yours.',
  },
  {
    id: 'test',
    label: 'Test a reminder',
    blurb:
      'Send yourself a test deadline reminder to confirm it lands in your inbox and not in spam.',
  },
  {
    id: 'first-request',
    label: 'First request',
    blurb:
      'Log your first FOIL request end to end — the fastest way to see the whole flow before go-live.',
  },
] as const;

export type SetupStepId = (typeof SETUP_STEPS)[number]['id'];

export interface SetupProgress {
  completedSteps: string[];
  dismissedAt?: string;
}

/** Reads stored progress: JSON text, a bare list of ids or an object; unusable → none done. */
export function readSetupProgress(stored: unknown): SetupProgress {
  let value = stored;
  if (typeof value === 'string') {
    try {
      value = JSON.parse(value);
    } catch {
      return { completedSteps: [] };
    }
  }
  let list: unknown = value;
  let dismissedAt: string | undefined;
  if (typeof value === 'object' && value !== null && !Array.isArray(value)) {
    const doc = value as Record<string, unknown>;
    list = doc.completedSteps;
    if (typeof doc.dismissedAt === 'string') dismissedAt = doc.dismissedAt;
  }
  const completedSteps: string[] = [];
  if (Array.isArray(list)) {
    for (const item of list) {
      if (typeof item !== 'string') continue;
      const id = item.trim();
      if (id !== '' && !completedSteps.includes(id)) completedSteps.push(id);
    }
  }
  return dismissedAt === undefined ? { completedSteps } : { completedSteps, dismissedAt };
}

/** The stored form (`v` = 1). */
export function writeSetupProgress(progress: SetupProgress): string {
  const doc: Record<string, unknown> = { v: 1, completedSteps: progress.completedSteps };
  if (progress.dismissedAt !== undefined) doc.dismissedAt = progress.dismissedAt;
  return JSON.stringify(doc);
}

export function isDone(progress: SetupProgress, id: string): boolean {
  return progress.completedSteps.includes(id);
}

/** The step to open on: the first not done, or the last when all are. */
export function openingStep(progress: SetupProgress): number {
  const index = SETUP_STEPS.findIndex((s) => !isDone(progress, s.id));
  return index === -1 ? SETUP_STEPS.length - 1 : index;
}

export function doneCount(progress: SetupProgress): number {
  return SETUP_STEPS.filter((s) => isDone(progress, s.id)).length;
}

export function withStep(progress: SetupProgress, id: string, done: boolean): SetupProgress {
  const rest = progress.completedSteps.filter((s) => s !== id);
  return { ...progress, completedSteps: done ? [...rest, id] : rest };
}

export interface SetupFacts {
  departments: number;
  members: number;
  inventoryEntries: number;
  custodyMode: string | null;
  portalSlug: string | null;
}

/** Whether a step looks complete from what the agency already has. */
export function looksComplete(id: SetupStepId, facts: SetupFacts): boolean {
  switch (id) {
    case 'departments':
      return facts.departments > 0;
    case 'users':
      return facts.members > 1;
    case 'records':
      return facts.inventoryEntries > 0;
    case 'custody':
      return facts.custodyMode !== null && facts.custodyMode !== '';
    case 'portal':
      return facts.portalSlug !== null && facts.portalSlug !== '';
    default:
      return false;
  }
}
