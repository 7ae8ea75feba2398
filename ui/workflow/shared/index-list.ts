/**
 * Secondary-index lists (`listFeesByRequest`, `listEventsByRequest`, …): the
 * index key first, the paging options and selection second.
 */
import { model, type ModelOperations } from '../../domain/backend/client';
import type { ListOptions } from '../../domain/backend/list-all';

export type IndexList<T> = (
  key: Record<string, string>,
  options: ListOptions & { selectionSet?: readonly string[] },
) => ReturnType<ModelOperations<T>['list']>;

/** The named index query of a model, bound to its model. */
export function indexList<T>(modelName: string, index: string): IndexList<T> {
  const ops = model<T>(modelName) as ModelOperations<T> & Record<string, unknown>;
  const fn = ops[index];
  if (typeof fn !== 'function') throw new Error(`${index} is not available from the data client`);
  return fn.bind(ops) as IndexList<T>;
}
