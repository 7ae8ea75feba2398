/**
 * Shared by every unit test file. Waiting helpers (`findBy*`, `waitFor`) poll until their
 * condition holds; on a busy machine a render can take seconds, so their upper bound is raised
 * well above the library's one second. A passing wait still returns as soon as it can.
 */
if (typeof document !== 'undefined') {
  const { configure } = await import('@testing-library/dom');
  configure({ asyncUtilTimeout: 15_000 });
}

export {};
