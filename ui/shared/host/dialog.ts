import { invoke } from './invoke';

export interface PickDirectoryOptions {
  /** Must be true: only directories are picked. */
  directory?: boolean;
  /** One folder is picked; with `multiple` the answer is wrapped in a list. */
  multiple?: boolean;
  title?: string;
}

/**
 * Opens the host's native directory picker. Resolves with the chosen
 * folder's absolute path, or null when the user cancels.
 */
export async function pickDirectory(
  options: PickDirectoryOptions = {},
): Promise<string | string[] | null> {
  const answer = await invoke('dialog_pick_directory', { title: options.title ?? null });
  if (typeof answer !== 'string') return null;
  return options.multiple ? [answer] : answer;
}
